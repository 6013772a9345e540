#pragma once
// The export tests' sample journal and more: every field, accents, emoji, characters the
// Markdown front matter must escape, an empty folder and an unused tag, and photos that are real
// pictures, as an import converts them. Meant for Europe/Paris.
#include <vips/vips8>

#include "export/sample_journal.hpp"
#include "support/vips_blob_bytes.hpp"

namespace brivane::testing {

// A WebP picture as the journal stores one; noise, so that it stays large once compressed.
inline std::string realPicture(int width, int height) {
  if (VIPS_INIT("import_test")) throw std::runtime_error("libvips does not start");
  const vips::VImage noise = vips::VImage::gaussnoise(width, height)
                                 .bandjoin({vips::VImage::gaussnoise(width, height), vips::VImage::gaussnoise(width, height)})
                                 .cast(VIPS_FORMAT_UCHAR)
                                 .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  return test_support::blobBytes(noise.webpsave_buffer());
}

// A photo of the entry holding a real picture of that size.
inline store::Photo picturePhoto(const std::string& id, const std::string& entryId, int width, int height) {
  store::Photo photo = samplePhoto(id, entryId, 0);
  photo.blob = realPicture(width, height);
  photo.size = static_cast<std::int64_t>(photo.blob.size());
  photo.addedAt = kFriday0905Paris + width;  // each photo its own time
  return photo;
}

inline constexpr const char* kEmptyFolderId = "0e000000-0000-4000-8000-00000000000e";
inline constexpr const char* kUnusedTagId = "1e000000-0000-4000-8000-00000000000e";

inline void fillRichJournal(store::JournalDatabase& db) {
  fillSampleJournal(db);
  db.savePhoto(picturePhoto("7b0d4e55-0000-4000-8000-000000000002", "a0000000-0000-4000-8000-000000000001", 640, 480));
  db.savePhoto(picturePhoto("3f2a9c1e-0000-4000-8000-000000000001", "a0000000-0000-4000-8000-000000000001", 120, 90));
  db.saveFolder({kEmptyFolderId, "Rêves 🌙", "#8b5cf6", kFriday0905Paris + 1});
  db.saveTag({kUnusedTagId, "inutilisé ✨"});
  db.saveFolder({"0b6a4c1e-0000-4000-8000-000000000002", "Carnet « intime »", "#ef4444", kFriday0905Paris + 2});
  store::Entry odd;
  odd.id = "e0000000-0000-4000-8000-000000000005";
  odd.title = "Chemin C:\\temp \"cité\"\nsur deux lignes 😀";
  odd.content = "Premier jet…\n\n- œuvre, Noël, naïve\n- 🎉 fête\n";
  odd.dateCreated = kFriday0905Paris - 40 * store::TimeMs{86'400'000};
  odd.dateModified = kFriday0905Paris + 123;
  odd.folderId = "0b6a4c1e-0000-4000-8000-000000000002";
  odd.tags = {"1a000000-0000-4000-8000-000000000001"};
  odd.mood = "grateful";
  odd.weather = store::WeatherSnapshot{-3, "Brume, givrante", "50n", "Quimper", kFriday0905Paris};
  odd.location = store::PlaceInfo{"Position inconnue", "", 0.5, -179.25};
  db.saveEntry(odd);
}

}  // namespace brivane::testing
