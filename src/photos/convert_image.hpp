#pragma once
// A picture file the user gave, turned into the two WebP images a photo keeps.
#include <string>
#include <string_view>

namespace brivane::photos {

struct ConvertedImage {
  std::string picture;    // WebP, at most 2400 pixels on each side, quality 85
  std::string thumbnail;  // WebP, at most 300 pixels on each side, quality 80
};

// Decodes any picture libvips reads from untrusted files (JPEG, PNG, GIF's first frame, WebP,
// TIFF, HEIF/AVIF), turns it upright as its EXIF orientation says, shrinks it to fit (never
// enlarges it), keeps its transparency, turns a picture with a colour profile of its own into sRGB
// and encodes both images as lossy WebP with nothing but their pixels: no EXIF, XMP, IPTC or GPS
// data, no colour profile.
// The two images are made side by side. Throws std::runtime_error with a French message when the
// file is not a picture, is damaged, or has more pixels than a photo can have.
ConvertedImage convertImage(std::string_view fileBytes);

}  // namespace brivane::photos
