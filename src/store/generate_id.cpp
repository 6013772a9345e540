/*
 * Turns sixteen secure random bytes into a version 4 UUID string: two hex digits per byte, with a
 * dash before bytes 4, 6, 8 and 10.
 */
#include "store/generate_id.hpp"

#include <array>
#include <cstdint>

#include "common/secure_random.hpp"

namespace brivane::store {

std::string generateId() {
  std::array<std::uint8_t, 16> bytes{};
  fillSecureRandom(bytes.data(), bytes.size());
  // The high nibble becomes 4, the version; byte 8 then gets variant bits 10.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 15) | 64);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 63) | 128);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += kHex[bytes[i] >> 4];
    id += kHex[bytes[i] & 15];
  }
  return id;
}

}  // namespace brivane::store
