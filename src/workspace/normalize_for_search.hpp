#pragma once
#include <string>
#include <string_view>

namespace brivane::workspace {

// The accent- and case-insensitive form in which search queries and entry texts are compared:
// Unicode default lower-casing (root locale), canonical decomposition (NFD), combining diacritical
// marks U+0300–U+036F removed, then every character other than an ASCII letter, an ASCII digit, "_"
// or white space replaced by one space. "Élève" gives "eleve"; "œ", "ß" and punctuation give a space.
// Input and output are UTF-8; a malformed byte sequence counts as one character outside that set.
std::string normalizeForSearch(std::string_view text);

}  // namespace brivane::workspace
