// Merging an import into a journal that already holds some of its records: nothing is lost.
#include <gtest/gtest.h>

#include <fstream>

#include "common/json_text.hpp"
#include "export/export_document.hpp"
#include "import_test_support.hpp"
#include "rich_journal.hpp"

namespace brivane::importing {
namespace {

using exporting::ExportFormat;

class ImportMergeTest : public testing::ImportTest {
 protected:
  void SetUp() override { testing::fillRichJournal(source_); }

  std::filesystem::path writeDocument(const store::ExportData& records) {
    const auto file = temp_.path() / "document.json";
    std::ofstream(file, std::ios::binary) << exporting::exportDocument(records, testing::kFriday0905Paris);
    return file;
  }
};

// The entries an import writes reach the store's followers (the search index) as one change;
// importing the same file again tells them nothing.
TEST_F(ImportMergeTest, ImportingTheSameFileTwiceChangesNothingTheSecondTime) {
  std::vector<store::JournalChange> told;
  target_.subscribe([&told](const store::JournalChange& change) { told.push_back(change); });
  for (const ExportFormat format : {ExportFormat::Json, ExportFormat::Zip, ExportFormat::Markdown}) {
    SCOPED_TRACE(static_cast<int>(format));
    const auto file = exportSource(format);
    told.clear();
    const store::ImportResult first = importInto(target_, file);
    const std::int64_t written = first.entries.added + first.entries.updated;
    ASSERT_EQ(told.size(), written > 0 ? 1u : 0u);
    if (written > 0) {
      EXPECT_EQ(static_cast<std::int64_t>(told[0].savedEntries.size()), written);
    }
    const auto snapshot = targetSnapshot();
    told.clear();
    const store::ImportResult second = importInto(target_, file);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(targetSnapshot(), snapshot);
    using Counts = std::pair<store::ImportCounts, store::ImportCounts>;
    for (const auto& [counts, before] : std::vector<Counts>{{second.entries, first.entries},
                                                            {second.folders, first.folders},
                                                            {second.tags, first.tags},
                                                            {second.photos, first.photos}}) {
      EXPECT_EQ(counts.added + counts.updated, 0);
      EXPECT_EQ(counts.unchanged, before.added + before.updated + before.unchanged);
    }
  }
}

// The same id: a newer copy replaces the entry, an older or equally old one leaves it; records
// that are not in the file stay.
TEST_F(ImportMergeTest, ANewerCopyReplacesAnEntryAndAnOlderOneLeavesIt) {
  store::Entry kept = *source_.getEntry("a0000000-0000-4000-8000-000000000001");
  store::Entry replaced = *source_.getEntry("b0000000-0000-4000-8000-000000000002");
  store::Entry equal = *source_.getEntry("c0000000-0000-4000-8000-000000000003");
  target_.saveEntry(kept);
  target_.saveEntry(replaced);
  target_.saveEntry(equal);
  store::Entry onlyHere = kept;
  onlyHere.id = "f1000000-0000-4000-8000-0000000000f1";
  target_.saveEntry(onlyHere);

  store::Entry olderCopy = kept;
  olderCopy.title = "Ancienne version";
  olderCopy.dateModified -= 1;
  store::Entry newerCopy = replaced;
  newerCopy.content = "Version plus récente";
  newerCopy.dateModified += 1;
  store::Entry equalCopy = equal;
  equalCopy.content = "Même date, autre texte";
  const store::ImportResult result = importInto(target_, writeDocument({{olderCopy, newerCopy, equalCopy}, {}, {}}));

  EXPECT_EQ(result.entries, (store::ImportCounts{0, 1, 2}));
  EXPECT_EQ(*target_.getEntry(kept.id), kept);
  EXPECT_EQ(*target_.getEntry(replaced.id), newerCopy);
  EXPECT_EQ(*target_.getEntry(equal.id), equal);
  EXPECT_EQ(*target_.getEntry(onlyHere.id), onlyHere);
  // The replaced entry is found under its new fields by the store's indexes too.
  store::EntryFilter filter;
  filter.query = "plus récente";
  ASSERT_EQ(target_.getEntries(filter).size(), 1u);
}

// A newer copy of an entry is the entry as the journal it comes from holds it: the photos it no
// longer lists were deleted there, and go here too. An older copy leaves them.
TEST_F(ImportMergeTest, ANewerCopyTakesAwayThePhotosItNoLongerLists) {
  const store::Entry stored = *source_.getEntry("a0000000-0000-4000-8000-000000000001");
  ASSERT_EQ(stored.photoIds.size(), 2u);
  target_.saveEntry(stored);
  for (const store::Photo& photo : source_.getPhotosByEntry(stored.id)) target_.savePhoto(photo);

  store::Entry older = stored;
  older.photoIds = {};
  older.dateModified -= 1;
  importInto(target_, writeDocument({{older}, {}, {}}));
  EXPECT_EQ(target_.getPhotosByEntry(stored.id).size(), 2u);

  store::Entry newer = stored;
  newer.photoIds = {stored.photoIds[1]};
  newer.dateModified += 1;
  importInto(target_, writeDocument({{newer}, {}, {}}));
  const std::vector<store::Photo> photos = target_.getPhotosByEntry(stored.id);
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(photos[0].id, stored.photoIds[1]);
  EXPECT_FALSE(target_.getPhoto(stored.photoIds[0], false));
}

// Folders and tags never change once made: the journal's own version stays.
TEST_F(ImportMergeTest, FoldersAndTagsOfTheJournalAreLeftAsTheyAre) {
  target_.saveFolder({"0b6a4c1e-0000-4000-8000-000000000001", "Mes voyages", "#22c55e", 1});
  target_.saveTag({"1a000000-0000-4000-8000-000000000001", "océan"});
  const store::ImportResult result = importInto(target_, exportSource(ExportFormat::Json));
  EXPECT_EQ(result.folders, (store::ImportCounts{2, 0, 1}));
  EXPECT_EQ(result.tags, (store::ImportCounts{2, 0, 1}));
  EXPECT_EQ(target_.getFolders()[0].name, "Carnet « intime »");
  EXPECT_EQ(target_.getFolders()[1].name, "Mes voyages");
  EXPECT_EQ(target_.getTags()[1].name, "océan");
}

}  // namespace
}  // namespace brivane::importing
