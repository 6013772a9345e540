#pragma once
// The record of a picture the user added to an entry.
#include <string>
#include <string_view>

#include "photos/convert_image.hpp"
#include "store/records.hpp"

namespace brivane::photos {

// The name a photo keeps: the picked file's extension — from its last "." to the end, when at
// least one character follows that "." — replaced by ".webp"; any other name as picked.
std::string photoFileName(std::string_view pickedName);

// The photo record holding converted images, its size that of the full picture.
store::Photo photoRecord(std::string id, std::string entryId, std::string filename, ConvertedImage images,
                         store::TimeMs addedAt);

// A new photo of the entry: a new id, the converted images, the size of the full picture.
store::Photo newPhoto(std::string entryId, std::string_view pickedName, ConvertedImage images, store::TimeMs addedAt);

}  // namespace brivane::photos
