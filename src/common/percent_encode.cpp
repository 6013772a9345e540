/*
 * Escapes each byte outside the unreserved set as %XX, one byte at a time, so a multi-byte UTF-8
 * character becomes several escapes.
 */
#include "common/percent_encode.hpp"

#include <cstring>

namespace brivane {
namespace {

bool isUnreserved(unsigned char byte) {
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
    return true;
  }
  // Without the '\0' test, strchr would match the string's terminator and leave a NUL byte
  // unescaped.
  return byte != '\0' && std::strchr("-_.!~*'()", byte) != nullptr;
}

}  // namespace

std::string percentEncodeUriComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

}  // namespace brivane
