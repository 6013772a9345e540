#include <gtest/gtest.h>

#include <string>

#include "host/desktop_font.hpp"

namespace brivane::host {
namespace {

TEST(DesktopFontRule, NamesEachFamilyOfTheListAsACssString) {
  const struct {
    std::string families;
    std::string rule;
  } cases[] = {
      {"Cantarell", R"(:root { --desktop-font: "Cantarell"; })"},
      {"Noto Sans, Sans", R"(:root { --desktop-font: "Noto Sans", "Sans"; })"},
      {" Inter ,, Sans ", R"(:root { --desktop-font: "Inter", "Sans"; })"},
      // A name from the user's settings stays one string: it never closes the rule or adds one.
      {R"(Evil"; } body { display: none)", R"(:root { --desktop-font: "Evil\"; } body { display: none"; })"},
      {"Back\\slash", R"(:root { --desktop-font: "Back\\slash"; })"},
      {"Line\nbreak", R"(:root { --desktop-font: "Line\a break"; })"},
      {"", ""},
      {" , ", ""},
  };
  for (const auto& example : cases) {
    EXPECT_EQ(desktopFontRule(example.families), example.rule) << example.families;
  }
}

}  // namespace
}  // namespace brivane::host
