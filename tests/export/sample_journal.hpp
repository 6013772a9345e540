#pragma once
// A small journal in a real store for the export tests: the worked example with two photos,
// two untitled entries of the same day (same slug), and an accented title just past local
// midnight. Dates are meant to be read in Europe/Paris.
#include <string>

#include "store/journal_database.hpp"

namespace brivane::testing {

inline constexpr store::TimeMs kFriday0905Paris = 1741939500000;   // 2025-03-14T08:05:00Z
inline constexpr store::TimeMs kSaturday0030Paris = 1741995000000;  // 2025-03-14T23:30:00Z

// The picture bytes stored for a photo: recognisable and reproducible from its id.
inline std::string samplePicture(const std::string& photoId, std::size_t size) {
  std::string bytes = "RIFF" + photoId + "WEBP";
  while (bytes.size() < size) bytes += static_cast<char>((bytes.size() * 2654435761u) >> 13);
  bytes.resize(size);
  return bytes;
}

inline store::Photo samplePhoto(const std::string& id, const std::string& entryId, std::size_t size) {
  store::Photo photo;
  photo.id = id;
  photo.entryId = entryId;
  photo.filename = "IMG_" + id.substr(0, 4) + ".webp";
  photo.blob = samplePicture(id, size);
  photo.size = static_cast<std::int64_t>(photo.blob.size());
  photo.thumbnailBlob = "thumbnail of " + id;
  photo.addedAt = kFriday0905Paris;
  return photo;
}

inline void fillSampleJournal(store::JournalDatabase& db) {
  db.saveFolder({"0b6a4c1e-0000-4000-8000-000000000001", "Voyages", "#3b82f6", kFriday0905Paris});
  db.saveTag({"1a000000-0000-4000-8000-000000000001", "mer"});
  db.saveTag({"1b000000-0000-4000-8000-000000000002", "été"});

  store::Entry example;
  example.id = "a0000000-0000-4000-8000-000000000001";
  example.title = "Balade au port";
  example.content = "Vent frais.";
  example.dateCreated = example.dateModified = kFriday0905Paris;
  example.folderId = "0b6a4c1e-0000-4000-8000-000000000001";
  example.tags = {"1b000000-0000-4000-8000-000000000002", "1a000000-0000-4000-8000-000000000001"};
  example.photoIds = {"7b0d4e55-0000-4000-8000-000000000002", "3f2a9c1e-0000-4000-8000-000000000001"};
  example.mood = "calm";
  example.weather = store::WeatherSnapshot{12, "Ciel dégagé", "01d", "Brest", kFriday0905Paris};
  example.location = store::PlaceInfo{"Brest", "FR", 48.390394, -4.486076};
  db.saveEntry(example);
  // Stored newest first: the archive follows getPhotosByEntry (by id), not the order of saving.
  db.savePhoto(samplePhoto("7b0d4e55-0000-4000-8000-000000000002", example.id, 300 * 1024));
  db.savePhoto(samplePhoto("3f2a9c1e-0000-4000-8000-000000000001", example.id, 5000));

  for (const char* id : {"b0000000-0000-4000-8000-000000000002", "c0000000-0000-4000-8000-000000000003"}) {
    store::Entry untitled;
    untitled.id = id;
    untitled.content = std::string("Sans titre ") + id[0];
    untitled.dateCreated = untitled.dateModified = kFriday0905Paris + 60000;
    db.saveEntry(untitled);
  }

  store::Entry night;
  night.id = "d0000000-0000-4000-8000-000000000004";
  night.title = "Été à Paris !";
  night.content = "Minuit passé.";
  night.dateCreated = night.dateModified = kSaturday0030Paris;
  db.saveEntry(night);
}

}  // namespace brivane::testing
