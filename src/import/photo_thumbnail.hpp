#pragma once
// The thumbnail stored with an imported photo; the archive holds only the full pictures.
#include <optional>
#include <string>

namespace brivane::importing {

// Made by the photo conversion; none when the conversion cannot read the picture.
std::optional<std::string> photoThumbnail(const std::string& picture);

}  // namespace brivane::importing
