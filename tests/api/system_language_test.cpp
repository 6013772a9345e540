// The language a new journal is seeded with, from the system's preferred language.
#include <gtest/gtest.h>

#include <cstdlib>

#include "api/system_language.hpp"

namespace brivane::api {
namespace {

class SystemLanguage : public ::testing::Test {
 protected:
  // The system language as GLib reads it: LANGUAGE first, then LC_ALL, LC_MESSAGES, LANG.
  void useSystemLanguage(const char* tag) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    setenv("LANG", tag, 1);
  }
  void TearDown() override { unsetenv("LANG"); }
};

TEST_F(SystemLanguage, FrenchOfAnyRegionSeedsFrenchEverythingElseEnglish) {
  const struct {
    const char* tag;
    const char* language;
  } cases[] = {{"fr_CA.UTF-8", "fr"}, {"fr_FR.UTF-8", "fr"}, {"de_DE.UTF-8", "en"}, {"en_US.UTF-8", "en"}, {"C", "en"}};
  for (const auto& c : cases) {
    EXPECT_EQ(seedLanguageFor(c.tag), c.language) << c.tag;
  }
}

TEST_F(SystemLanguage, TheSeedFollowsTheSystemAsItIsNow) {
  useSystemLanguage("fr_CA.UTF-8");
  EXPECT_EQ(preferredLanguageTag(), "fr_CA.UTF-8");
  EXPECT_EQ(systemSeedLanguage(), "fr");
  useSystemLanguage("de_DE.UTF-8");
  EXPECT_EQ(systemSeedLanguage(), "en");
}

}  // namespace
}  // namespace brivane::api
