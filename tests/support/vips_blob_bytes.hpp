#pragma once
// The bytes of an image libvips encoded into memory (pngsave_buffer, webpsave_buffer…); the blob
// is released.
#include <vips/vips8>

#include <string>

namespace brivane::test_support {

inline std::string blobBytes(VipsBlob* blob) {
  size_t length = 0;
  const void* data = vips_blob_get(blob, &length);
  std::string bytes(static_cast<const char*>(data), length);
  vips_area_unref(VIPS_AREA(blob));
  return bytes;
}

}  // namespace brivane::test_support
