/*
 * Builds the journal databases the benchmarks measure, and hands each run a fresh copy of one.
 * fillJournal saves the folders, then the tags, then the entries; benchEntry draws every entry's
 * text, date, folder, tags and mood from one generator seeded with 42, while ids come from
 * generateId. journalTemplate makes a template file once per name in a scratch folder, copies it
 * into the cache and then always returns the cached file. copyJournal then empties a data folder
 * and puts a copy of that template in it, with the weather icon its entries name.
 */
#include "bench_journal.hpp"

#include <fstream>
#include <random>
#include <stdexcept>
#include <string_view>

#include "store/generate_id.hpp"
#include "store/journal_database.hpp"

namespace brivane::bench {
namespace {

// Repeated by benchContent to fill each entry's body, so that entries differ only in the number
// added at their end.
const std::string kParagraph =
    "Ce matin, la lumière entrait doucement par la fenêtre de la cuisine et le café avait ce goût "
    "amer que j’aime tant. J’ai repensé à la promenade d’hier au bord de la rivière, aux enfants qui "
    "jouaient près du pont et à la conversation avec Élise sur nos projets d’été. ";

// Appends whole paragraphs until the size reaches 1700 bytes (UTF-8 bytes, not characters), then
// adds the decimal form of one draw so that no two bodies are alike.
std::string benchContent(std::mt19937& random) {
  std::string content;
  while (content.size() < 1700) content += kParagraph;
  return content + std::to_string(random());
}

// The weather icon every benchmark entry names.
constexpr std::string_view kBenchWeatherIcon = "01d";

// The icon as a data folder keeps it once an entry with that weather was written (a transparent
// pixel), so that a start never reaches out to the image host for it.
void keepWeatherIcon(const std::filesystem::path& path) {
  static constexpr unsigned char kPixelPng[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00,
      0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00,
      0x01, 0x7a, 0x5e, 0xab, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The stream is checked once, after the write, so a file that fails to open and a write that
  // fails both end in the exception.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(kPixelPng), sizeof kPixelPng);
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

store::Entry benchEntry(std::mt19937& random, int index) {
  store::Entry entry;
  entry.id = store::generateId();
  entry.title = "Journée " + std::to_string(index);
  entry.content = benchContent(random);
  // The base time in ms plus a whole number of seconds below 3 × 365 × 86400, times 1000; a draw
  // leaving 100 gives base + 100000.
  entry.dateCreated = 1640995200000 + static_cast<store::TimeMs>(random() % (3LL * 365 * 86400)) * 1000;
  entry.dateModified = entry.dateCreated + 60000;
  // Nine draws in ten file the entry in one of the kBenchFolders folders; a draw divisible by 10
  // leaves it unfiled.
  if (random() % 10 != 0) entry.folderId = benchFolderId(static_cast<int>(random() % kBenchFolders));
  // Three draws, each one of the kBenchTags ids that fillJournal saves.
  for (int t = 0; t < 3; ++t) entry.tags.push_back(benchTagId(static_cast<int>(random() % kBenchTags)));
  // Three draws in four give one of the first eight store::kMoods.
  if (random() % 4 != 0) entry.mood = store::kMoods[random() % 8];
  entry.weather = store::WeatherSnapshot{
      .temp = 14, .description = "Ciel dégagé", .icon = std::string(kBenchWeatherIcon), .city = "Lyon", .fetchedAt = entry.dateCreated};
  entry.location = store::PlaceInfo{.city = "Lyon", .country = "FR", .lat = 45.764043, .lon = 4.835659};
  return entry;
}

void fillJournal(store::JournalDatabase& journal, int entries) {
  // Fixed seed: for a given count, every template gets the same contents, dates and picks.
  std::mt19937 random(42);
  // Folders and tags are saved before the entries, so the ids that entries name already have their
  // rows.
  for (int i = 0; i < kBenchFolders; ++i) {
    journal.saveFolder(store::Folder{
        .id = benchFolderId(i), .name = "Dossier " + std::to_string(i), .color = "#3b82f6", .createdAt = 1});
  }
  for (int i = 0; i < kBenchTags; ++i) {
    journal.saveTag(store::Tag{.id = benchTagId(i), .name = "étiquette " + std::to_string(i)});
  }
  for (int i = 0; i < entries; ++i) journal.saveEntry(benchEntry(random, i));
}

}  // namespace

std::string benchFolderId(int index) { return "folder-" + std::to_string(index); }
std::string benchTagId(int index) { return "tag-" + std::to_string(index); }

// Named by the entry count, so each size is built once and is then reused from the cache.
std::filesystem::path journalTemplate(const std::filesystem::path& cacheDir, int entries) {
  return journalTemplate(cacheDir, "journal-" + std::to_string(entries),
                         [entries](store::JournalDatabase& journal) { fillJournal(journal, entries); });
}

std::filesystem::path journalTemplate(const std::filesystem::path& cacheDir, const std::string& name, const FillJournal& fill) {
  const std::filesystem::path file = cacheDir / (name + ".sqlite3");
  // An existing file is returned as it is, whatever it holds; a new template is only made once it
  // is deleted.
  if (std::filesystem::exists(file)) return file;
  const std::filesystem::path scratchRoot =
      std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  // A name made by generateId, so that each build writes into a scratch folder of its own.
  const std::filesystem::path scratch = scratchRoot / ("brivane-bench-" + store::generateId());
  {
    // Kept in its own block so that the journal is destroyed before copy_file reads the file.
    store::JournalDatabase journal(scratch / "brivane.sqlite3");
    fill(journal);
  }  // closing the journal folds its write-ahead log into the file
  std::filesystem::create_directories(cacheDir);
  // With default options, copy_file throws if the target already exists.
  std::filesystem::copy_file(scratch / "brivane.sqlite3", file);
  std::filesystem::remove_all(scratch);
  return file;
}

std::filesystem::path copyJournal(const std::filesystem::path& templateFile, const std::filesystem::path& dataDir) {
  // Empties the data folder first, so that a run starts from the template alone.
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir / "weather-icons");
  const std::filesystem::path file = dataDir / "brivane.sqlite3";
  std::filesystem::copy_file(templateFile, file);
  // The file name is the entries' icon code plus ".png".
  keepWeatherIcon(dataDir / "weather-icons" / (std::string(kBenchWeatherIcon) + ".png"));
  return file;
}

}  // namespace brivane::bench
