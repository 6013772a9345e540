#pragma once
#include <cstddef>
#include <string_view>

namespace brivane::store {

// The longest id a record may carry.
inline constexpr std::size_t kMaxIdLength = 64;

// An id safe to use as a file or server name: 1 to kMaxIdLength characters, each an ASCII letter,
// digit, '-' or '_'. Every id from outside (API, import, sync) is checked with this where it comes
// in, and again wherever an id becomes part of a path or an address.
constexpr bool isPlainId(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdLength) return false;
  for (const char c : id) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

}  // namespace brivane::store
