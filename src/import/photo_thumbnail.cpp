/*
 * Makes an imported photo's thumbnail with the workspace conversion, turning any runtime_error it
 * throws into no thumbnail.
 */
#include "import/photo_thumbnail.hpp"

#include <stdexcept>

#include "workspace/convert_image.hpp"

namespace brivane::importing {

std::optional<std::string> photoThumbnail(const std::string& picture) {
  try {
    return workspace::convertThumbnail(picture);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace brivane::importing
