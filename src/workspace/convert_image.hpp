#pragma once
// A picture file the user gave, turned into the two WebP images a photo keeps.
#include <string>
#include <string_view>

namespace brivane::workspace {

struct ConvertedImage {
  std::string picture;    // WebP, at most 2400 pixels on each side, quality 85
  std::string thumbnail;  // WebP, at most 300 pixels on each side, quality 80
};

// Decodes any picture libvips reads from untrusted files (JPEG, PNG, GIF's first frame, WebP,
// TIFF, HEIF/AVIF), turns it upright as its EXIF orientation says, shrinks it to fit (never
// enlarges it), keeps its transparency and encodes both images as lossy WebP without metadata.
// The two images are made side by side. Throws std::runtime_error with a French message when the
// file is not a picture, is damaged, or has more pixels than a photo can have.
ConvertedImage convertImage(std::string_view fileBytes);

// The thumbnail alone, as convertImage makes it: for a picture that is already stored whole.
std::string convertThumbnail(std::string_view fileBytes);

}  // namespace brivane::workspace
