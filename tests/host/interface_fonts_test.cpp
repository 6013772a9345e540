#include <gtest/gtest.h>

#include <string>

#include "host/interface_fonts_rule.hpp"

namespace brivane::host {
namespace {

TEST(InterfaceFontsRule, NamesInterWhenInstalledThenEachDesktopFamilyAsACssString) {
  const struct {
    bool interInstalled;
    std::string families;
    std::string rule;
  } cases[] = {
      {false, "Cantarell", R"(:root { --interface-fonts: "Cantarell"; })"},
      {true, "Cantarell", R"(:root { --interface-fonts: "Inter", "Cantarell"; })"},
      {false, "Noto Sans, Sans", R"(:root { --interface-fonts: "Noto Sans", "Sans"; })"},
      {false, " Inter ,, Sans ", R"(:root { --interface-fonts: "Inter", "Sans"; })"},
      // A name from the user's settings stays one string: it never closes the rule or adds one.
      {false, R"(Evil"; } body { display: none)", R"(:root { --interface-fonts: "Evil\"; } body { display: none"; })"},
      {false, "Back\\slash", R"(:root { --interface-fonts: "Back\\slash"; })"},
      {false, "Line\nbreak", R"(:root { --interface-fonts: "Line\a break"; })"},
      // No desktop family: the page's own list, with system-ui, stands.
      {true, "", ""},
      {false, " , ", ""},
  };
  for (const auto& example : cases) {
    EXPECT_EQ(interfaceFontsRule(example.interInstalled, example.families), example.rule) << example.families;
  }
}

}  // namespace
}  // namespace brivane::host
