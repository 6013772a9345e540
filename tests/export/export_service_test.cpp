/*
 * Tests exportData, which reads the whole journal from a JournalDatabase and writes one of three
 * exports into the download folder: an indented JSON document, a ZIP of one Markdown file per
 * entry, or a complete ZIP holding the JSON document, the photos and the entries' Markdown that
 * links them. The fixture pins Paris time, injects a clock and records progress through
 * RecordingJob, so file names dated by the start day and the progress sequence are exact. Archives
 * are read back with libzip rather than the writer's own code. Name numbering, stopping and an
 * unusable folder are covered too.
 */
#include "export/export_service.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "common/json_text.hpp"
#include "export/entry_markdown.hpp"
#include "export/export_document.hpp"
#include "sample_journal.hpp"
#include "store/record_json.hpp"
#include "support/file_contents.hpp"
#include "support/scoped_time_zone.hpp"
#include "support/temp_dir.hpp"
#include "zip_reading.hpp"

namespace brivane::exporting {
namespace {

namespace fs = std::filesystem;
using testing::kFriday0905Paris;
using testing::kSaturday0030Paris;

// Records every progress value the export reports; can ask the export to stop after some.
struct RecordingJob final : JobContext {
  // Every call is kept, so a test can compare the whole sequence of percentages.
  void setProgress(int percent) override { progress.push_back(percent); }
  // With stopAfter = 2, a stop is requested once two values have been recorded; left unset, it is
  // never requested.
  bool stopRequested() const override { return stopAfter && progress.size() >= *stopAfter; }
  std::vector<int> progress;
  std::optional<std::size_t> stopAfter;
};

// Renders an entry with the journal's own folder and tag lists and no photo names, which is what
// the Markdown archive is expected to hold.
std::string entryToMarkdownOf(const store::ExportData& journal, std::size_t index) {
  return entryToMarkdown(journal.entries[index], journal.folders, journal.tags);
}

class ExportServiceTest : public ::testing::Test {
 protected:
  testing::ScopedTimeZone zone_{"Europe/Paris"};
  testing::TempDir temp_;
  store::JournalDatabase db_{temp_.path() / "data" / "brivane.sqlite3"};
  fs::path downloads_ = temp_.path() / "Téléchargements";
  RecordingJob job_;
  // The export takes its start time from this clock; tests replace it to move the start.
  Clock clock_ = [] { return kFriday0905Paris; };

  // Runs one export and returns the file name it chose inside downloads_.
  std::string run(ExportFormat format) { return exportData(format, db_, downloads_, job_, clock_); }
  std::vector<testing::ReadMember> readBack(const std::string& name) { return testing::readArchive(downloads_ / name); }
};

TEST_F(ExportServiceTest, MarkdownArchiveHoldsOneDocumentPerEntryWithoutPhotos) {
  testing::fillSampleJournal(db_);
  const std::string name = run(ExportFormat::Markdown);
  // The name is the format's prefix followed by the local day of the clock.
  EXPECT_EQ(name, "journal-markdown-2025-03-14.zip");
  const auto members = readBack(name);
  EXPECT_EQ(testing::memberNames(members), (std::vector<std::string>{
                                               "journal-markdown/",
                                               "journal-markdown/2025-03-14-balade-au-port.md",
                                               "journal-markdown/2025-03-14-sans-titre.md",
                                               "journal-markdown/2025-03-14-sans-titre-2.md",
                                               "journal-markdown/2025-03-15-été-à-paris-.md",
                                           }));
  // Entries in exportAll order match the members after the folder: entry 0 is members[1], and so
  // on.
  const auto entries = db_.exportAll();
  EXPECT_EQ(members[1].bytes, entryToMarkdownOf(entries, 0));
  // Two untitled entries of one day both keep their text: the second is told apart by "-2".
  EXPECT_EQ(members[2].bytes, entryToMarkdownOf(entries, 1));
  EXPECT_EQ(members[3].bytes, entryToMarkdownOf(entries, 2));
  for (const auto& member : members) EXPECT_EQ(member.bytes.find("![Photo]"), std::string::npos) << member.name;
  // Four entries give one value before the first entry and one after each, in steps of 100 / 4 =
  // 25.
  EXPECT_EQ(job_.progress, (std::vector<int>{0, 25, 50, 75, 100}));
}

TEST_F(ExportServiceTest, CompleteArchiveHoldsTheDocumentThenEachEntrysPhotosAndLinkedDocument) {
  testing::fillSampleJournal(db_);
  // Entries share progress up to 90 in equal steps, here 90 / 4 = 22.5 each; 95 and 100 follow
  // once the entries are done.
  const std::string name = run(ExportFormat::Zip);
  EXPECT_EQ(name, "journal-complet-2025-03-14.zip");
  const auto members = readBack(name);
  // Folders come first, then données.json, and each entry's photos are placed just before its own
  // Markdown file.
  EXPECT_EQ(testing::memberNames(members), (std::vector<std::string>{
                                               "journal-complet/",
                                               "journal-complet/entrées/",
                                               "journal-complet/photos/",
                                               "journal-complet/données.json",
                                               "journal-complet/photos/2025-03-14-balade-au-port-3f2a9c1e.webp",
                                               "journal-complet/photos/2025-03-14-balade-au-port-7b0d4e55.webp",
                                               "journal-complet/entrées/2025-03-14-balade-au-port.md",
                                               "journal-complet/entrées/2025-03-14-sans-titre.md",
                                               "journal-complet/entrées/2025-03-14-sans-titre-2.md",
                                               "journal-complet/entrées/2025-03-15-été-à-paris-.md",
                                           }));
  // The full pictures, in getPhotosByEntry order (by id), not the order they were saved in.
  EXPECT_EQ(members[4].bytes, testing::samplePicture("3f2a9c1e-0000-4000-8000-000000000001", 5000));
  EXPECT_EQ(members[5].bytes, testing::samplePicture("7b0d4e55-0000-4000-8000-000000000002", 300 * 1024));
  const auto entries = db_.exportAll();
  // The complete export links photos by their archive names: the entry's date and slug, then the
  // first eight characters of the photo id, so 3f2a9c1e-... becomes
  // 2025-03-14-balade-au-port-3f2a9c1e.webp.
  EXPECT_EQ(members[6].bytes, entryToMarkdown(entries.entries[0], entries.folders, entries.tags,
                                              {"2025-03-14-balade-au-port-3f2a9c1e.webp",
                                               "2025-03-14-balade-au-port-7b0d4e55.webp"}));
  // The document, then the photos' records (names and times, never pictures) for an import.
  const std::vector<store::Photo> photos = db_.getPhotosByEntry(entries.entries[0].id, /*withPictures=*/false);
  // completeArchiveDocument is given the photo records without pictures, so it can carry only
  // names and times.
  EXPECT_EQ(members[3].bytes, completeArchiveDocument(entries, photos, kFriday0905Paris));
  const store::Json document = store::Json::parse(members[3].bytes);
  ASSERT_EQ(document.at("photos").size(), 2u);
  EXPECT_EQ(document.at("photos")[0].at("filename"), "IMG_3f2a.webp");
  EXPECT_EQ(document.at("photos")[1].at("addedAt"), kFriday0905Paris);
  // No key containing "blob" appears, so neither the picture nor the thumbnail is embedded in the
  // JSON.
  EXPECT_EQ(members[3].bytes.find("blob"), std::string::npos);
  // 4 entries: 22.5 and 67.5 round up.
  EXPECT_EQ(job_.progress, (std::vector<int>{0, 23, 45, 68, 90, 95, 100}));
}

TEST_F(ExportServiceTest, JsonFileIsTheExportDocument) {
  testing::fillSampleJournal(db_);
  EXPECT_EQ(run(ExportFormat::Json), "journal-export-2025-03-14.json");
  const std::string text = testing::fileBytes(downloads_ / "journal-export-2025-03-14.json");
  const auto journal = db_.exportAll();
  store::Json expected = store::Json::object();
  // exportDate is the clock's instant in UTC with milliseconds, while the file name uses the local
  // day.
  expected["exportDate"] = "2025-03-14T08:05:00.000Z";
  expected["version"] = "1.0";
  expected["entries"] = store::Json::array();
  for (const auto& entry : journal.entries) expected["entries"].push_back(store::toJson(entry));
  expected["folders"] = store::Json::array({store::toJson(journal.folders[0])});
  expected["tags"] = store::Json::array({store::toJson(journal.tags[0]), store::toJson(journal.tags[1])});
  // Indented by two spaces, and the file ends right after the closing brace.
  EXPECT_EQ(text, writeJson(expected, 2));
  EXPECT_NE(text.find("\"title\": \"Été à Paris !\""), std::string::npos);  // not escaped
  EXPECT_EQ(text.find("blob"), std::string::npos);
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(job_.progress, (std::vector<int>{0, 100}));
}

TEST_F(ExportServiceTest, AnEmptyJournal) {
  EXPECT_EQ(testing::fileBytes(downloads_ / run(ExportFormat::Json)),
            "{\n  \"exportDate\": \"2025-03-14T08:05:00.000Z\",\n  \"version\": \"1.0\",\n  \"entries\": [],\n"
            "  \"folders\": [],\n  \"tags\": []\n}");
  job_.progress.clear();
  EXPECT_EQ(testing::memberNames(readBack(run(ExportFormat::Markdown))), (std::vector<std::string>{"journal-markdown/"}));
  // With no entries the Markdown export never reports more than its first value.
  EXPECT_EQ(job_.progress, (std::vector<int>{0}));  // stays 0
  job_.progress.clear();
  const auto complete = readBack(run(ExportFormat::Zip));
  EXPECT_EQ(testing::memberNames(complete),
            (std::vector<std::string>{"journal-complet/", "journal-complet/entrées/", "journal-complet/photos/",
                                      "journal-complet/données.json"}));
  // With no entries the complete export goes straight from 0 to 95.
  EXPECT_EQ(job_.progress, (std::vector<int>{0, 95, 100}));
}

TEST_F(ExportServiceTest, NamesTheFileByTheLocalDayOfTheStart) {
  clock_ = [] { return kSaturday0030Paris; };  // 00:30 on 15 March in Paris, still the 14th in UTC
  EXPECT_EQ(run(ExportFormat::Json), "journal-export-2025-03-15.json");
  EXPECT_NE(testing::fileBytes(downloads_ / "journal-export-2025-03-15.json").find("\"exportDate\": \"2025-03-14T23:30:00.000Z\""),
            std::string::npos);
}

TEST_F(ExportServiceTest, NeverOverwritesAnEarlierExport) {
  EXPECT_EQ(run(ExportFormat::Markdown), "journal-markdown-2025-03-14.zip");
  // A second export on the same start day gets the " (2)" name instead of replacing the first.
  EXPECT_EQ(run(ExportFormat::Markdown), "journal-markdown-2025-03-14 (2).zip");
  EXPECT_EQ(testing::folderListing(downloads_),
            (std::vector<std::string>{"journal-markdown-2025-03-14 (2).zip", "journal-markdown-2025-03-14.zip"}));
}

TEST_F(ExportServiceTest, AStoppedExportLeavesNoFile) {
  testing::fillSampleJournal(db_);
  job_.stopAfter = 2;  // 0, then the first entry
  // The stop surfaces as std::runtime_error, and the partial archive is removed from the folder.
  EXPECT_THROW(run(ExportFormat::Zip), std::runtime_error);
  EXPECT_TRUE(testing::folderListing(downloads_).empty());
}

TEST_F(ExportServiceTest, AnUnwritableDownloadFolderFailsWithItsName) {
  // A plain file where the folder should be makes writing impossible; the error message must name
  // that path.
  std::ofstream(temp_.path() / "fichier") << "pas un dossier";
  downloads_ = temp_.path() / "fichier";
  try {
    run(ExportFormat::Json);
    FAIL() << "the export should fail";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("fichier"), std::string::npos) << failure.what();
  }
}

TEST(ExportFormatTest, KnowsTheThreeFormatIds) {
  EXPECT_EQ(exportFormatFromId("json"), ExportFormat::Json);
  EXPECT_EQ(exportFormatFromId("markdown"), ExportFormat::Markdown);
  EXPECT_EQ(exportFormatFromId("zip"), ExportFormat::Zip);
  // Ids are matched exactly, so case matters.
  EXPECT_EQ(exportFormatFromId("ZIP"), std::nullopt);
  EXPECT_EQ(exportFormatFromId("pdf"), std::nullopt);
}

}  // namespace
}  // namespace brivane::exporting
