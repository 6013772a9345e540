#pragma once
#include <string>
#include <string_view>

namespace brivane {

// Escapes text for one segment of a web address: every byte other than an ASCII letter, an
// ASCII digit or one of - _ . ! ~ * ' ( ) becomes "%" and two upper-case hexadecimal digits
// (a space gives %20, "+" gives %2B, é gives %C3%A9).
std::string percentEncodeUriComponent(std::string_view text);

}  // namespace brivane
