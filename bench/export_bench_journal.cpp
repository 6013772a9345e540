/*
 * Fills a store with the export benchmark's journal, with no randomness beyond fixed seeds. Ids
 * come from uuidOf, and each entry's title, date, folder, tags, mood and weather follow from its
 * index. One photo goes with every 20th entry. Every photo holds the same WebP picture, which
 * libvips makes once from noise, and a thumbnail of random bytes seeded by the entry's index.
 */
#include "export_bench_journal.hpp"

#include <vips/vips8>

#include <cstdio>
#include <random>
#include <stdexcept>

namespace brivane::bench {
namespace {

std::string uuidOf(char kind, int index) {
  char id[40];
  // UUID-shaped ids built from a kind character and the index: kind 'e' with index 1 gives
  // e0000001-0000-4000-8000-000000001eef, the last part being 1 × 7919 in hex.
  std::snprintf(id, sizeof id, "%c%07x-0000-4000-8000-%012x", kind, index, index * 7919);
  return id;
}

// Starts with the index, then repeats one sentence until the text holds at least 1000 bytes.
std::string paragraph(int index) {
  std::string text = "Journée numéro " + std::to_string(index) + ". ";
  while (text.size() < 1000) text += "Le vent soufflait sur le port, les mouettes criaient au-dessus des bateaux. ";
  return text;
}

// One picture as the journal stores one, made once and shared by every photo.
const std::string& benchPicture() {
  // The lambda runs only at the first call; a libvips that fails to start throws there.
  static const std::string picture = [] {
    if (VIPS_INIT("export_bench_journal")) throw std::runtime_error("libvips does not start");
    // Three single-band Gaussian noise images are joined into three bands, cast to 8-bit and
    // marked sRGB, so the picture keeps most of its size after compression.
    const vips::VImage noise = vips::VImage::gaussnoise(2400, 1800)
                                   .bandjoin({vips::VImage::gaussnoise(2400, 1800), vips::VImage::gaussnoise(2400, 1800)})
                                   .cast(VIPS_FORMAT_UCHAR)
                                   .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // Saved as WebP at quality 85; the blob's bytes are copied into the string before its
    // reference is dropped.
    VipsBlob* blob = noise.webpsave_buffer(vips::VImage::option()->set("Q", 85));
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    std::string bytes(static_cast<const char*>(data), length);
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
  }();
  return picture;
}

}  // namespace

std::string randomBytes(std::size_t size, std::uint64_t seed) {
  std::mt19937_64 generator(seed);
  std::string bytes(size, '\0');
  // Fills 8 bytes per draw, low byte first; a tail shorter than 8 stays zero, so size 20 leaves
  // bytes 16 to 19 zero.
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    const std::uint64_t value = generator();
    for (int b = 0; b < 8; ++b) bytes[i + b] = static_cast<char>(value >> (8 * b));
  }
  return bytes;
}

void fillExportBenchJournal(store::JournalDatabase& db) {
  for (int f = 0; f < 10; ++f) db.saveFolder({uuidOf('f', f), "Dossier " + std::to_string(f), "#3b82f6", 0});
  for (int t = 0; t < 30; ++t) db.saveTag({uuidOf('7', t), "étiquette " + std::to_string(t)});
  const store::TimeMs start = 1700000000000;
  // 10000 / 500 = 20, so entries 0, 20, 40 and so on each carry one photo.
  const int entriesPerPhoto = kExportBenchEntries / kExportBenchPhotos;
  for (int i = 0; i < kExportBenchEntries; ++i) {
    store::Entry entry;
    entry.id = uuidOf('e', i);
    // Indexes that are multiples of 7 get an empty title; the others cycle through 500 titles.
    entry.title = i % 7 == 0 ? "" : "Balade numéro " + std::to_string(i % 500);
    entry.content = paragraph(i);
    // Entries are one hour apart, counted from start.
    entry.dateCreated = entry.dateModified = start + static_cast<store::TimeMs>(i) * 3600 * 1000;
    entry.folderId = uuidOf('f', i % 10);
    // Two tags, taken from i mod 30 and 7i mod 30: i = 3 gives tags 3 and 21.
    entry.tags = {uuidOf('7', i % 30), uuidOf('7', (i * 7) % 30)};
    entry.mood = store::kMoods[i % 8];
    // Temperatures cycle from −5 to 29.
    entry.weather = store::WeatherSnapshot{i % 35 - 5, "Ciel dégagé", "01d", "Brest", entry.dateCreated};
    entry.location = store::PlaceInfo{"Brest", "FR", 48.390394, -4.486076};
    if (i % entriesPerPhoto == 0) {
      store::Photo photo;
      photo.id = uuidOf('a', i);
      photo.entryId = entry.id;
      photo.filename = "IMG_" + std::to_string(i) + ".webp";
      photo.blob = benchPicture();
      photo.size = static_cast<std::int64_t>(photo.blob.size());
      // A 20 KiB thumbnail seeded by i + 1, so thumbnails differ from photo to photo while the
      // full picture is shared.
      photo.thumbnailBlob = randomBytes(20 * 1024, static_cast<std::uint64_t>(i) + 1);
      photo.addedAt = entry.dateCreated;
      entry.photoIds = {photo.id};
      db.savePhoto(photo);
    }
    db.saveEntry(entry);
  }
}

}  // namespace brivane::bench
