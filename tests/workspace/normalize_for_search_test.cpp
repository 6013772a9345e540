#include "workspace/normalize_for_search.hpp"

#include <gtest/gtest.h>

#include "random_text.hpp"
#include "search_reference.hpp"

namespace brivane::workspace {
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
      {"e\u0301 a\u0328", "e a"},         // separate combining marks U+0301, U+0328 are dropped
      {"\u05D0\u0591", "  "},             // a mark outside U+0300–U+036F is a character like any other
      {"œuvre Straße ø", " uvre stra e  "},  // letters that do not decompose into ASCII
      {"日本語", "   "},                  // one space per character
      {"😊!", "  "},                      // an astral character is one character, not two
      {"İstanbul", "istanbul"},           // default lower-casing: i + U+0307, then the dot goes
      {"\u212Aelvin", "kelvin"},          // KELVIN SIGN lower-cases to k
      {"\u01D5", "u"},                    // Ǖ → ǖ → u + two marks
      {"\u01C5", " "},                    // Dž decomposes only by compatibility
      {"\uFB01n", " n"},                  // a compatibility ligature is not decomposed by NFD
      {"ΣΑΣ σ", "     "},
      {"a\u00A0b\u3000c\td\ne\uFEFFf", "a\u00A0b\u3000c\td\ne\uFEFFf"},  // white space is kept as it is
      {"\xFF", " "},                      // a malformed byte counts as one character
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
}  // namespace brivane::workspace
