/*
 * Turns converted images into a store record: newPhoto draws a fresh id, gives the picked name a
 * .webp extension and hands both to photoRecord, which moves the full picture into the blob and
 * the thumbnail beside it.
 */
#include "photos/new_photo.hpp"

#include "store/generate_id.hpp"

namespace brivane::photos {

std::string photoFileName(std::string_view pickedName) {
  const std::size_t dot = pickedName.rfind('.');
  // No dot, or a dot ending the name, keeps the name whole: "scan." stays "scan.", while "a.b.jpg"
  // gives "a.b.webp".
  if (dot == std::string_view::npos || dot + 1 == pickedName.size()) return std::string(pickedName);
  return std::string(pickedName.substr(0, dot)) + ".webp";
}

store::Photo photoRecord(std::string id, std::string entryId, std::string filename, ConvertedImage images,
                         store::TimeMs addedAt) {
  store::Photo photo;
  photo.id = std::move(id);
  photo.entryId = std::move(entryId);
  photo.filename = std::move(filename);
  photo.mimeType = "image/webp";
  // Read before the next line moves the picture out of images.
  photo.size = static_cast<std::int64_t>(images.picture.size());
  photo.blob = std::move(images.picture);
  photo.thumbnailBlob = std::move(images.thumbnail);
  photo.addedAt = addedAt;
  return photo;
}

store::Photo newPhoto(std::string entryId, std::string_view pickedName, ConvertedImage images, store::TimeMs addedAt) {
  return photoRecord(store::generateId(), std::move(entryId), photoFileName(pickedName), std::move(images), addedAt);
}

}  // namespace brivane::photos
