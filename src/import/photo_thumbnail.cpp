#include "import/photo_thumbnail.hpp"

#include <stdexcept>

#include "workspace/convert_image.hpp"

namespace brivane::importing {

// The archive keeps only the full picture: its thumbnail is made again by the photo conversion.
// A picture the conversion cannot read is still kept, whole, as its own thumbnail (the page
// shows it scaled down): an import never drops a photo it was given.
std::string photoThumbnail(const std::string& picture) {
  try {
    return workspace::convertImage(picture).thumbnail;
  } catch (const std::runtime_error&) {
    return picture;
  }
}

}  // namespace brivane::importing
