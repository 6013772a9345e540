#pragma once
#include <string>
#include <string_view>

namespace brivane::search {

// The accent- and case-insensitive form in which search queries and entry texts are compared:
// Unicode default lower-casing (root locale), compatibility decomposition (NFKD, so that "ﬁ" gives
// "fi"), lower-casing again (what NFKD spells in capitals, as "㎒"), every combining mark removed,
// then the letters that stay whole folded as a user writes them without them ("œ" gives "oe", "ß"
// "ss", "ø" "o", and the final "ς" "σ"). Letters and digits of every script and "_" are word
// characters and stay; white space and every other character become one space. "Élève" gives
// "eleve", "chef-d'œuvre" "chef d oeuvre", "日本" stays "日本".
// Input and output are UTF-8; a malformed byte sequence counts as one character outside the word
// characters. The output holds only word characters and spaces.
std::string normalizeForSearch(std::string_view text);

// The letters folded after decomposition, for the reference of the tests: the folded form of c, or
// nothing when c is not one of them.
std::u32string_view searchLetterFolding(char32_t c);

}  // namespace brivane::search
