/*
 * Checks that a picked file's name is stored with its last extension turned into webp, and that a
 * new photo record carries the given entry id, both images and the time under a fresh id.
 */
#include "photos/new_photo.hpp"

#include <gtest/gtest.h>

namespace brivane::photos {
namespace {

TEST(PhotoFileName, ReplacesTheLastExtensionWithWebp) {
  const std::pair<std::string, std::string> cases[] = {
      {"IMG_2041.JPG", "IMG_2041.webp"},
      {"vacances.2024.png", "vacances.2024.webp"},
      {"plage d’été.heic", "plage d’été.webp"},
      {"a.b", "a.webp"},
      {".png", ".webp"},
      {"sans-point", "sans-point"},
      {"finit-par-un-point.", "finit-par-un-point."},
      {"", ""},
  };
  // A leading dot such as ".png" still counts as an extension, while a name with no dot, or one
  // ending in a dot, is kept exactly as picked.
  for (const auto& [picked, stored] : cases) EXPECT_EQ(photoFileName(picked), stored) << picked;
}

TEST(NewPhoto, HoldsTheConvertedImagesUnderANewId) {
  const store::Photo photo = newPhoto("e1", "IMG_1.JPG", {"RIFF-picture", "RIFF-thumb"}, 1700000000123);
  // The id must be 36 characters long and must differ from the id of another call, even one made
  // with other arguments.
  EXPECT_EQ(photo.id.size(), 36u);
  EXPECT_NE(newPhoto("e1", "a.jpg", {"p", "t"}, 0).id, photo.id);
  EXPECT_EQ(photo.entryId, "e1");
  EXPECT_EQ(photo.filename, "IMG_1.webp");
  EXPECT_EQ(photo.mimeType, "image/webp");
  // 12 is the byte length of "RIFF-picture", so size counts the full picture and not the
  // thumbnail.
  EXPECT_EQ(photo.size, 12);
  EXPECT_EQ(photo.blob, "RIFF-picture");
  EXPECT_EQ(photo.thumbnailBlob, "RIFF-thumb");
  EXPECT_EQ(photo.addedAt, 1700000000123);
}

}  // namespace
}  // namespace brivane::photos
