/*
 * Builds the store record for a photo just added to an entry. It gets a new id and the picked name
 * with a .webp extension, and the two converted WebP images are moved into it, its size counting
 * the picture alone.
 */
#include "workspace/new_photo.hpp"

#include "store/generate_id.hpp"

namespace brivane::workspace {

std::string photoFileName(std::string_view pickedName) {
  const std::size_t dot = pickedName.rfind('.');
  // No dot, or a final dot as in "photo.", keeps the name unchanged; rfind swaps only the last
  // extension, so "a.b.JPG" gives "a.b.webp".
  if (dot == std::string_view::npos || dot + 1 == pickedName.size()) return std::string(pickedName);
  return std::string(pickedName.substr(0, dot)) + ".webp";
}

store::Photo newPhoto(std::string entryId, std::string_view pickedName, ConvertedImage images, store::TimeMs addedAt) {
  store::Photo photo;
  photo.id = store::generateId();
  photo.entryId = std::move(entryId);
  photo.filename = photoFileName(pickedName);
  photo.mimeType = "image/webp";
  photo.size = static_cast<std::int64_t>(images.picture.size());
  photo.blob = std::move(images.picture);
  photo.thumbnailBlob = std::move(images.thumbnail);
  photo.addedAt = addedAt;
  return photo;
}

}  // namespace brivane::workspace
