#include "export/title_slug.hpp"

#include <gtest/gtest.h>

namespace brivane::exporting {
namespace {

TEST(TitleSlugTest, LowerCasesKeepsFrenchLettersAndJoinsEverythingElse) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "sans-titre"},
      {"Balade au port", "balade-au-port"},
      {"Été à Paris !", "été-à-paris-"},
      {"Cœur & âme", "c-ur-âme"},
      {"Niño", "ni-o"},
      {"  Bonjour  ", "-bonjour-"},
      {"ÀÂÉÈÊËÎÏÔÙÛÜÇ", "àâéèêëîïôùûüç"},                 // upper-case French letters lower-case into the set
      {"ça va? Øre ÿ æ á", "ça-va-re-"},                    // other accented letters and ligatures are outside
      {"Cafe\u0301 2024", "cafe-2024"},                     // a separate combining accent is outside
      {"Jour 🌞 soleil", "jour-soleil"},                    // an emoji (two UTF-16 units) is one run
      {"İstanbul", "i-stanbul"},                           // full mapping: İ becomes i and a combining dot
      {"ΣΟΦΟΣ", "-"},                                       // Greek letters are all outside
      {"---Déjà---", "-déjà-"},
  };
  for (const auto& [title, slug] : cases) EXPECT_EQ(titleSlug(title), slug) << "title: " << title;
}

TEST(TitleSlugTest, CutsToFortyCharactersAfterReplacement) {
  // 60 characters; accented letters count as one character each, and the cut may end on "-".
  EXPECT_EQ(titleSlug("Une très longue journée passée à la mer : retour au calme !!"),
            "une-très-longue-journée-passée-à-la-mer-");
  EXPECT_EQ(titleSlug("Un jour très calme, rien à signaler, ni pluie ni vent ! Fin."),
            "un-jour-très-calme-rien-à-signaler-ni-pl");
  EXPECT_EQ(titleSlug(std::string(38, 'a') + " ! suite"), std::string(38, 'a') + "-s");
}

}  // namespace
}  // namespace brivane::exporting
