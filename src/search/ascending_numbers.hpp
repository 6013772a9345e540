#pragma once
// Ascending numbers kept compactly: each as the varint (LEB128) of its distance from the one
// before it (the first from zero), one or two bytes for the close numbers of a search index's
// lists instead of four.
#include <cstdint>
#include <span>
#include <vector>

namespace brivane::search {

using AscendingBytes = std::vector<std::uint8_t>;

inline void appendVarint(AscendingBytes& bytes, std::uint32_t value) {
  while (value >= 0x80) {
    bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  bytes.push_back(static_cast<std::uint8_t>(value));
}

// Calls visit(number) for each number, in order.
template <typename Visit>
void forEachAscending(const AscendingBytes& bytes, Visit visit) {
  std::uint32_t number = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint32_t distance = 0;
    int shift = 0;
    std::uint8_t byte = 0;
    do {
      byte = bytes[i++];
      distance |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
      shift += 7;
    } while ((byte & 0x80) != 0);
    number += distance;
    visit(number);
  }
}

// numbers must be ascending; the bytes take no more room than they need.
inline AscendingBytes encodeAscending(std::span<const std::uint32_t> numbers) {
  AscendingBytes bytes;
  std::uint32_t previous = 0;
  for (const std::uint32_t number : numbers) {
    appendVarint(bytes, number - previous);
    previous = number;
  }
  bytes.shrink_to_fit();
  return bytes;
}

inline std::vector<std::uint32_t> decodeAscending(const AscendingBytes& bytes) {
  std::vector<std::uint32_t> numbers;
  forEachAscending(bytes, [&numbers](std::uint32_t number) { numbers.push_back(number); });
  return numbers;
}

}  // namespace brivane::search
