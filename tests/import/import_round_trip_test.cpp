// Every export of the journal, imported into an empty data folder, gives back the journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <vips/vips8>

#include "import_test_support.hpp"
#include "rich_journal.hpp"

namespace brivane::importing {
namespace {

using exporting::ExportFormat;
using testing::ImportTest;

// Every photo of the journal with its pictures, by id.
std::vector<store::Photo> allPhotos(store::JournalDatabase& db) {
  std::vector<store::Photo> photos;
  for (const store::Entry& entry : db.exportAll().entries) {
    for (store::Photo& photo : db.getPhotosByEntry(entry.id)) photos.push_back(std::move(photo));
  }
  return photos;
}

std::pair<int, int> pixelSize(const std::string& picture) {
  const vips::VImage image = vips::VImage::new_from_buffer(picture, "");
  return {image.width(), image.height()};
}

class ImportRoundTripTest : public ImportTest {
 protected:
  void SetUp() override { testing::fillRichJournal(source_); }
};

TEST_F(ImportRoundTripTest, JsonExportGivesBackEveryRecord) {
  const store::ImportResult result = importInto(target_, exportSource(ExportFormat::Json));
  EXPECT_EQ(target_.exportAll().entries, source_.exportAll().entries);
  EXPECT_EQ(target_.exportAll().folders, source_.exportAll().folders);
  EXPECT_EQ(target_.exportAll().tags, source_.exportAll().tags);
  EXPECT_EQ(result.entries, (store::ImportCounts{5, 0, 0}));
  EXPECT_EQ(result.folders, (store::ImportCounts{3, 0, 0}));
  EXPECT_EQ(result.tags, (store::ImportCounts{3, 0, 0}));
  EXPECT_EQ(result.photos, (store::ImportCounts{}));
  EXPECT_EQ(job_.progress.front(), 0);
  EXPECT_EQ(job_.progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(job_.progress.begin(), job_.progress.end()));
}

// The pictures come back as the photo conversion makes them from the archive's, the same size;
// the photos keep their names and the times they were added.
TEST_F(ImportRoundTripTest, CompleteArchiveGivesBackEveryRecordAndPhoto) {
  const store::ImportResult result = importInto(target_, exportSource(ExportFormat::Zip));
  const store::ExportData imported = target_.exportAll();
  const store::ExportData original = source_.exportAll();
  EXPECT_EQ(imported.entries, original.entries);
  EXPECT_EQ(imported.folders, original.folders);
  EXPECT_EQ(imported.tags, original.tags);
  EXPECT_EQ(result.photos, (store::ImportCounts{2, 0, 0}));

  const std::vector<store::Photo> before = allPhotos(source_);
  const std::vector<store::Photo> after = allPhotos(target_);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].id);
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_EQ(after[i].entryId, before[i].entryId);
    EXPECT_EQ(pixelSize(after[i].blob), pixelSize(before[i].blob));
    EXPECT_EQ(after[i].size, static_cast<std::int64_t>(after[i].blob.size()));
    EXPECT_EQ(after[i].mimeType, "image/webp");
    EXPECT_EQ(after[i].filename, before[i].filename);
    EXPECT_EQ(after[i].addedAt, before[i].addedAt);
    const auto [width, height] = pixelSize(before[i].blob);
    const auto [thumbnailWidth, thumbnailHeight] = pixelSize(after[i].thumbnailBlob);
    EXPECT_EQ(std::max(thumbnailWidth, thumbnailHeight), std::min(300, std::max(width, height)));
  }
}

// A photo no longer in its entry's list still belongs to the entry: it comes back, under an id
// that stays the same from one import to the next.
TEST_F(ImportRoundTripTest, CompleteArchiveKeepsAPhotoMissingFromItsEntrysList) {
  store::Entry entry = *source_.getEntry("d0000000-0000-4000-8000-000000000004");
  source_.savePhoto(testing::picturePhoto("9c000000-0000-4000-8000-000000000009", entry.id, 64, 48));
  const auto archive = exportSource(ExportFormat::Zip);
  importInto(target_, archive);
  const auto photos = target_.getPhotosByEntry(entry.id);
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(pixelSize(photos[0].blob), std::make_pair(64, 48));
  EXPECT_EQ(photos[0].id.size(), 36u);
  EXPECT_EQ(importInto(target_, archive).photos, (store::ImportCounts{0, 0, 3}));
}

// The Markdown documents carry no ids: entries come back with the fields the format holds,
// folders and tags matched by name.
TEST_F(ImportRoundTripTest, MarkdownArchiveGivesBackTheFieldsItCarries) {
  const store::ImportResult result = importInto(target_, exportSource(ExportFormat::Markdown));
  EXPECT_EQ(result.entries, (store::ImportCounts{5, 0, 0}));
  EXPECT_EQ(result.folders, (store::ImportCounts{2, 0, 0}));  // the empty folder is named by no document
  EXPECT_EQ(result.tags, (store::ImportCounts{2, 0, 0}));

  const store::ExportData original = source_.exportAll();
  const store::ExportData imported = target_.exportAll();
  const auto nameOf = [](const auto& list, const std::string& id) {
    for (const auto& record : list) {
      if (record.id == id) return record.name;
    }
    return std::string("?");
  };
  const auto carried = [&](const store::ExportData& journal, const store::Entry& entry) {
    std::set<std::string> tags;
    for (const std::string& id : entry.tags) tags.insert(nameOf(journal.tags, id));
    const std::string folder = entry.folderId ? nameOf(journal.folders, *entry.folderId) : "";
    const std::string weather =
        entry.weather ? std::to_string(entry.weather->temp) + " " + entry.weather->description : "";
    const std::string place = entry.location ? entry.location->city + "|" + entry.location->country + "|" +
                                                   std::to_string(entry.location->lat) + "|" +
                                                   std::to_string(entry.location->lon)
                                             : "";
    return std::make_tuple(entry.dateCreated, entry.title, entry.content, folder, tags, entry.mood.value_or(""),
                           weather, place);
  };
  std::multiset<decltype(carried(original, original.entries[0]))> expected, actual;
  for (const store::Entry& entry : original.entries) expected.insert(carried(original, entry));
  for (const store::Entry& entry : imported.entries) actual.insert(carried(imported, entry));
  EXPECT_EQ(actual, expected);
  for (const store::Entry& entry : imported.entries) EXPECT_EQ(entry.dateModified, entry.dateCreated);
}

// Folders and tags of the journal are used again by name rather than made twice.
TEST_F(ImportRoundTripTest, MarkdownArchiveFilesEntriesInTheJournalsOwnFoldersAndTags) {
  target_.saveFolder({"f0000000-0000-4000-8000-0000000000f0", "Voyages", "#22c55e", 5});
  target_.saveTag({"70000000-0000-4000-8000-000000000070", "mer"});
  const store::ImportResult result = importInto(target_, exportSource(ExportFormat::Markdown));
  EXPECT_EQ(result.folders, (store::ImportCounts{1, 0, 1}));
  EXPECT_EQ(result.tags, (store::ImportCounts{1, 0, 1}));
  store::EntryFilter filter;
  filter.folderId = "f0000000-0000-4000-8000-0000000000f0";
  ASSERT_EQ(target_.getEntries(filter).size(), 1u);
  EXPECT_EQ(target_.getEntries(filter)[0].title, "Balade au port");
  EXPECT_EQ(target_.getFolders().size(), 2u);
  const std::vector<store::Folder> folders = target_.getFolders();
  EXPECT_EQ(folders[0].name, "Carnet « intime »");
  EXPECT_EQ(folders[0].color, "#6366f1");
  EXPECT_EQ(folders[0].createdAt, testing::kImportTime);
}

}  // namespace
}  // namespace brivane::importing
