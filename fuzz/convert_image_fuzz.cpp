// A picture file as the user or an archive gives it, converted to the photo's two WebP images.
// libvips works on one thread, so that runs stay reproducible and leave the other core free.
#include <cstdlib>
#include <stdexcept>

#include "fuzz/fuzz_input.hpp"
#include "photos/convert_image.hpp"

namespace {

bool isWebp(std::string_view bytes) {
  return bytes.size() > 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("VIPS_CONCURRENCY", "1", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brivane::photos::ConvertedImage converted;
  try {
    converted = brivane::photos::convertImage(brivane::fuzz::inputText(data, size));
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (!isWebp(converted.picture) || !isWebp(converted.thumbnail)) brivane::fuzz::fault("a converted picture is not WebP");
  return 0;
}
