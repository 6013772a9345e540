#pragma once
#include <string>
#include <string_view>

namespace brivane {

// Unicode default (root locale) full lower-casing of UTF-8 text, as JavaScript's toLowerCase:
// independent of the user's locale, "İ" gives "i̇", a final sigma gives "ς".
std::string toLowerDefault(std::string_view utf8);

}  // namespace brivane
