#include "photos/convert_image.hpp"

#include <vips/vips.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "common/rounding.hpp"
#include "common/user_texts.hpp"

namespace brivane::photos {
namespace {

// Above this a file is taken for a decompression bomb: 250 megapixels is beyond any camera a
// journal's user holds, and decoding it would take the machine for a long while.
constexpr std::uint64_t maxPixels = 250'000'000;

struct Target {
  int largestSide;
  int quality;
};
constexpr Target pictureTarget{2400, 85};
constexpr Target thumbnailTarget{300, 80};

struct PixelSize {
  int width;
  int height;
  bool profiled = false;  // the picture carries a colour profile
};

struct ImageUnref {
  void operator()(VipsImage* image) const { g_object_unref(image); }
};
using ImagePtr = std::unique_ptr<VipsImage, ImageUnref>;

void startVips() {
  static std::once_flag started;
  std::call_once(started, [] {
    if (VIPS_INIT("brivane")) throw std::runtime_error(texts::photos::kLibraryDidNotStart);
    // Loaders libvips itself does not trust with outside files (ImageMagick, PDF, SVG, …) stay off.
    vips_block_untrusted_set(TRUE);
    // Every picture is converted once: keeping decoded operations around only holds memory.
    vips_cache_set_max(0);
    // A damaged file is reported to the user; libvips' own warnings about it would only fill stderr.
    g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
  });
}

[[noreturn]] void fail(const std::string& message) {
  vips_error_clear();
  throw std::runtime_error(message);
}

// libvips finds the loader of a blocked format too, and only refuses it when it is run.
bool hasTrustedLoader(std::string_view bytes) {
  const char* loader = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
  if (!loader) return false;
  const GType type = g_type_from_name(loader);
  if (!type) return false;
  auto* operation = static_cast<VipsOperationClass*>(g_type_class_ref(type));
  const bool trusted = !(operation->flags & (VIPS_OPERATION_UNTRUSTED | VIPS_OPERATION_BLOCKED));
  g_type_class_unref(operation);
  return trusted;
}

// The size of the picture as shown, once turned upright.
PixelSize uprightSize(std::string_view bytes) {
  if (!hasTrustedLoader(bytes)) fail(texts::photos::kUnknownFormat);
  // Only the header is read here: the pixels are decoded later, shrunk on the way.
  ImagePtr header(vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "access", VIPS_ACCESS_SEQUENTIAL,
                                             nullptr));
  if (!header) fail(texts::photos::kDamaged);
  const int width = vips_image_get_width(header.get());
  const int height = vips_image_get_height(header.get());
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > maxPixels) {
    fail(texts::photos::tooManyPixels(width, height));
  }
  const bool profiled = vips_image_get_typeof(header.get(), VIPS_META_ICC_NAME) != 0;
  if (vips_image_get_orientation_swap(header.get())) return {height, width, profiled};
  return {width, height, profiled};
}

// Scaled by the smaller of the two ratios, each side rounded to the nearest pixel (halves up);
// never enlarged. libvips rounds some of these sides the other way, so the size is set here.
PixelSize fitWithin(PixelSize size, int largestSide) {
  if (size.width <= largestSide && size.height <= largestSide) return size;
  const double scale = std::min(static_cast<double>(largestSide) / size.width,
                                static_cast<double>(largestSide) / size.height);
  // A side is at least one pixel, however thin the picture: an image of no pixels cannot be stored.
  const auto side = [scale](int pixels) { return std::max(1, static_cast<int>(roundHalfUp(pixels * scale))); };
  return {side(size.width), side(size.height), size.profiled};
}

// The image alone: the camera, the author, the place and the time a picture was taken (EXIF, XMP,
// GPS) and colour profiles go. The WebP encoder of some libvips versions writes metadata whatever
// `strip` says (an EXIF block made from the picture's resolution at least), so its chunks are
// taken out of the encoded file.
std::string withoutMetadataChunks(const void* webp, size_t length) {
  const WebPData encoded{static_cast<const uint8_t*>(webp), length};
  std::unique_ptr<WebPMux, decltype(&WebPMuxDelete)> mux(WebPMuxCreate(&encoded, /*copy_data=*/0), WebPMuxDelete);
  if (!mux) fail(texts::photos::kNotEncoded);
  for (const char* chunk : {"EXIF", "XMP ", "ICCP"}) WebPMuxDeleteChunk(mux.get(), chunk);
  WebPData bare;
  WebPDataInit(&bare);
  if (WebPMuxAssemble(mux.get(), &bare) != WEBP_MUX_OK) fail(texts::photos::kNotEncoded);
  std::string bytes(reinterpret_cast<const char*>(bare.bytes), bare.size);
  WebPDataClear(&bare);
  return bytes;
}

std::string toWebp(std::string_view bytes, PixelSize size, int quality) {
  VipsImage* scaled = nullptr;
  // Decoding fails on a damaged or cut-off file instead of filling the missing part with grey.
  // A picture with a colour profile of its own (Display P3, Adobe RGB…) is turned into sRGB, the
  // space every screen assumes for a picture without a profile, which is what is stored.
  if (vips_thumbnail_buffer(const_cast<char*>(bytes.data()), bytes.size(), &scaled, size.width, "height", size.height,
                            "size", VIPS_SIZE_FORCE, "export_profile", size.profiled ? "srgb" : nullptr, "intent",
                            VIPS_INTENT_RELATIVE, "option_string", "fail_on=truncated", nullptr)) {
    fail(texts::photos::kDamaged);
  }
  const ImagePtr image(scaled);
  void* buffer = nullptr;
  size_t length = 0;
  // The pixels are decoded while they are encoded: a failure here is most often a damaged file.
  // Effort 2 (libvips' default is 4) halves the encoder's time for files of about the same size.
  if (vips_webpsave_buffer(image.get(), &buffer, &length, "Q", quality, "strip", TRUE, "effort", 2, nullptr)) {
    fail(texts::photos::kDamaged);
  }
  std::unique_ptr<void, decltype(&g_free)> owned(buffer, g_free);
  if (length == 0) fail(texts::photos::kNotEncoded);
  return withoutMetadataChunks(buffer, length);
}

}  // namespace

ConvertedImage convertImage(std::string_view fileBytes) {
  startVips();
  const PixelSize size = uprightSize(fileBytes);
  auto thumbnail = std::async(std::launch::async, [&] {
    return toWebp(fileBytes, fitWithin(size, thumbnailTarget.largestSide), thumbnailTarget.quality);
  });
  // When the picture fails, the future's destructor still waits for the thumbnail's thread.
  std::string picture = toWebp(fileBytes, fitWithin(size, pictureTarget.largestSide), pictureTarget.quality);
  return {std::move(picture), thumbnail.get()};
}

}  // namespace brivane::photos
