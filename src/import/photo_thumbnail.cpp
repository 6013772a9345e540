#include "import/photo_thumbnail.hpp"

namespace brivane::importing {

// Until the photo conversion is part of the core, the picture itself serves as its thumbnail: a
// valid WebP that the page shows scaled down.
std::string photoThumbnail(const std::string& picture) { return picture; }

}  // namespace brivane::importing
