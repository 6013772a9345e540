#include "search/normalize_for_search.hpp"

#include <gtest/gtest.h>

#include "random_text.hpp"
#include "search_reference.hpp"

namespace brivane::search {
namespace {

TEST(NormalizeForSearch, FoldsCaseAndAccentsAndTurnsTheRestIntoSpaces) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"Été", "ete"},
      {"ÉLÈVE", "eleve"},
      {"naïve Ça", "naive ca"},
      {"l'été", "l ete"},
      {"Hello, World!", "hello  world "},
      {"snake_case 42", "snake_case 42"},
      {"e\u0301 a\u0328", "e a"},          // separate combining marks are dropped
      {"\u05D0\u0591\u05D1", "\u05D0\u05D1"},  // so are the marks of other scripts
      {"cœur chef-d'Œuvre", "coeur chef d oeuvre"},  // letters that stay whole are folded as written without them
      {"Æther Straße STRAẞE", "aether strasse strasse"},
      {"Ørsted Łódź Þór Đakovo", "orsted lodz thor dakovo"},
      {"日本語", "日本語"},                    // letters of every script are word characters
      {"Москва Ёж", "москва еж"},
      {"한국", "\u1112\u1161\u11AB\u1100\u116E\u11A8"},  // Hangul syllables decompose into their letters
      {"ΣΑΣ σας", "σασ σασ"},                // the final sigma is folded, whatever its place
      {"٣ ²", "٣ 2"},                        // digits of every script; NFKD spells out compatibility forms
      {"😊!", "  "},                         // an astral character is one character, not two
      {"İstanbul", "istanbul"},              // default lower-casing: i + U+0307, then the dot goes
      {"\u212Aelvin", "kelvin"},             // KELVIN SIGN lower-cases to k
      {"\u01D5", "u"},                       // Ǖ → ǖ → u + two marks
      {"\u01C5", "dz"},                      // Dž decomposes by compatibility
      {"\uFB01n \u3392", "fin mhz"},         // ligatures and squared units too, in lower case
      {"a\u00A0b\u3000c\td\ne\uFEFFf", "a b c d e f"},  // white space becomes a plain space
      {"\xFF", " "},                         // a malformed byte counts as one character
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalizeForSearch(c.input), c.expected) << c.input;
}

TEST(NormalizeForSearch, MatchesTheWholeTextNormalisationOnRandomTexts) {
  testing::RandomText random(7);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = random.text(12);
    ASSERT_EQ(normalizeForSearch(text), reference::normalize(text)) << text;
  }
}

}  // namespace
}  // namespace brivane::search
