/*
 * Hashes the seed with SHA-1 through GLib and writes the first 16 bytes of the digest as a UUID,
 * so the same seed always gives the same id.
 */
#include "import/derived_id.hpp"

#include <glib.h>

#include <array>

namespace brivane::importing {

std::string derivedId(std::string_view seed) {
  std::array<guint8, 20> digest{};
  gsize length = digest.size();
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA1);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(seed.data()), static_cast<gssize>(seed.size()));
  g_checksum_get_digest(checksum, digest.data(), &length);
  g_checksum_free(checksum);
  digest[6] = static_cast<guint8>((digest[6] & 0x0f) | 0x40);  // version 4 layout
  digest[8] = static_cast<guint8>((digest[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (std::size_t i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping of hex digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += kHex[digest[i] >> 4];
    id += kHex[digest[i] & 0xf];
  }
  return id;
}

}  // namespace brivane::importing
