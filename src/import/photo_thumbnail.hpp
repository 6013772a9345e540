#pragma once
// The thumbnail stored with an imported photo; the archive holds only the full pictures.
#include <string>

namespace brivane::importing {

std::string photoThumbnail(const std::string& picture);

}  // namespace brivane::importing
