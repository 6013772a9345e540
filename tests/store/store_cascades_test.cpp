// deleteEntry, deleteFolder, deleteTag and deletePhoto with what they change in other records.
#include "store/journal_fixture.hpp"

namespace brivane::store {
namespace {

using Ids = std::vector<std::string>;

// The picture bytes contain a NUL, so the store must return all six bytes for the comparisons to
// hold.
class StoreCascades : public JournalTest {
 protected:
  Photo photo(std::string id, std::string entryId) {
    return Photo{.id = std::move(id), .entryId = std::move(entryId), .filename = "a.webp", .mimeType = "image/webp",
                 .size = 4, .blob = std::string("RIFF\0\1", 6), .thumbnailBlob = "th", .addedAt = 7};
  }
};

TEST_F(StoreCascades, DeleteEntryRemovesEveryPhotoOfTheEntryEvenUnlisted) {
  Entry e = entry("e1");
  e.photoIds = {"p1"};
  db().saveEntry(e);
  db().saveEntry(entry("e2"));
  db().savePhoto(photo("p1", "e1"));
  // p2 belongs to e1 only through its entryId. deleteEntry still removes it, so photos are found
  // by entryId and not through photoIds.
  db().savePhoto(photo("p2", "e1"));  // not in photoIds
  db().savePhoto(photo("p3", "e2"));
  db().deleteEntry("e1");
  EXPECT_FALSE(db().getEntry("e1"));
  EXPECT_FALSE(db().getPhoto("p1"));
  EXPECT_FALSE(db().getPhoto("p2"));
  EXPECT_TRUE(db().getPhoto("p3"));
  // Deleting an unknown id has no effect.
  db().deleteEntry("unknown");
  EXPECT_EQ(ids(db().getEntries()), (Ids{"e2"}));
}

TEST_F(StoreCascades, DeleteFolderUnfilesItsEntriesAndKeepsEverythingElse) {
  Entry filed = entry("e1", 100);
  filed.folderId = "f";
  filed.dateModified = 555;
  filed.mood = "happy";
  filed.tags = {"t"};
  Entry other = entry("e2");
  other.folderId = "g";
  db().saveEntry(filed);
  db().saveEntry(other);
  db().saveFolder(Folder{.id = "f", .name = "F", .color = "#ef4444", .createdAt = 1});
  db().deleteFolder("f");

  // Only folderId is cleared. dateModified, mood and tags stay as they were saved.
  Entry expected = filed;
  expected.folderId.reset();
  EXPECT_EQ(db().getEntry("e1"), expected);
  EXPECT_EQ(db().getEntry("e2"), other);
  EXPECT_TRUE(db().getFolders().empty());
  EXPECT_TRUE(db().getEntries(EntryFilter{.folderId = "f"}).empty());
  db().deleteFolder("never");
}

TEST_F(StoreCascades, DeleteTagRemovesEveryOccurrenceAndKeepsTheOrder) {
  Entry twice = entry("e1");
  twice.tags = {"x", "gone", "y", "gone", "z"};
  twice.dateModified = 42;
  Entry untouched = entry("e2");
  untouched.tags = {"y"};
  db().saveEntry(twice);
  db().saveEntry(untouched);
  db().saveTag(Tag{.id = "gone", .name = "G"});
  db().saveTag(Tag{.id = "y", .name = "Y"});
  db().deleteTag("gone");

  // Both occurrences of "gone" are removed, the other tags keep their order, and dateModified
  // stays at 42.
  Entry expected = twice;
  expected.tags = {"x", "y", "z"};
  EXPECT_EQ(db().getEntry("e1"), expected);
  EXPECT_EQ(db().getEntry("e2"), untouched);
  EXPECT_EQ(db().getTags().size(), 1u);
  EXPECT_TRUE(db().getEntries(EntryFilter{.tags = {"gone"}}).empty());
}

TEST_F(StoreCascades, DeletePhotoLeavesItsEntryWithoutTheId) {
  Entry e = entry("e1");
  // p1 is listed twice, and deletePhoto removes both occurrences.
  e.photoIds = {"p1", "p2", "p1"};
  e.dateModified = 99;
  db().saveEntry(e);
  db().savePhoto(photo("p1", "e1"));
  // A photo whose entry does not exist can still be saved and deleted.
  db().savePhoto(photo("orphan", "no-such-entry"));

  db().deletePhoto("p1");
  Entry expected = e;
  expected.photoIds = {"p2"};
  EXPECT_EQ(db().getEntry("e1"), expected);
  EXPECT_FALSE(db().getPhoto("p1"));

  db().deletePhoto("orphan");
  EXPECT_FALSE(db().getPhoto("orphan"));
  db().deletePhoto("unknown");
  EXPECT_EQ(db().getEntry("e1"), expected);
}

TEST_F(StoreCascades, AddPhotoAppendsItsIdToItsEntryInTheSameStep) {
  Entry e = entry("e1");
  e.photoIds = {"p0"};
  e.dateModified = 99;
  db().saveEntry(e);

  ASSERT_TRUE(db().addPhoto(photo("p1", "e1")));
  ASSERT_TRUE(db().addPhoto(photo("p2", "e1")));
  Entry expected = e;
  // Each addPhoto appends its id after the ids already there.
  expected.photoIds = {"p0", "p1", "p2"};
  EXPECT_EQ(db().getEntry("e1"), expected);
  EXPECT_EQ(db().getPhoto("p2"), photo("p2", "e1"));

  // The entry went away (deleted during a batch): the photo is not kept as an orphan.
  EXPECT_FALSE(db().addPhoto(photo("p3", "gone")));
  // Once addPhoto returns false, the photo is not stored at all.
  EXPECT_FALSE(db().getPhoto("p3"));

  db().deletePhoto("p1");
  expected.photoIds = {"p0", "p2"};
  EXPECT_EQ(db().getEntry("e1"), expected);
}

TEST_F(StoreCascades, PhotosRoundTripWithTheirPictures) {
  db().savePhoto(photo("p2", "e"));
  db().savePhoto(photo("p1", "e"));
  db().savePhoto(photo("p3", "other"));
  EXPECT_EQ(db().getPhoto("p1"), photo("p1", "e"));
  Ids byEntry;
  for (const Photo& p : db().getPhotosByEntry("e")) byEntry.push_back(p.id);
  // The photos come back ordered by id although p2 was saved first. getPhotoRecords orders by
  // entry and then by id, and returns no picture, so no "+" is added.
  EXPECT_EQ(byEntry, (Ids{"p1", "p2"}));
  Ids records;
  for (const Photo& p : db().getPhotoRecords()) records.push_back(p.entryId + "/" + p.id + (p.blob.empty() ? "" : "+"));
  EXPECT_EQ(records, (Ids{"e/p1", "e/p2", "other/p3"}));
  // Passing false reads the record without its picture, but the size is kept.
  const Photo recordOnly = *db().getPhoto("p1", false);
  EXPECT_TRUE(recordOnly.blob.empty());
  EXPECT_EQ(recordOnly.size, 4);
  EXPECT_EQ(db().getPhotoPicture("p1", PhotoPicture::Full), std::string("RIFF\0\1", 6));
  EXPECT_EQ(db().getPhotoPicture("p1", PhotoPicture::Thumbnail), "th");
  EXPECT_FALSE(db().getPhotoPicture("none", PhotoPicture::Full));
}

TEST_F(StoreCascades, RecordsSurviveReopeningWhole) {
  Entry e = entry("e1");
  e.weather = WeatherSnapshot{.temp = 12, .description = "Nuageux", .icon = "04d", .city = "Lyon", .fetchedAt = 3};
  e.tags = {"b", "a"};
  db().saveEntry(e);
  reopen();
  EXPECT_EQ(db().getEntry("e1"), e);
  // The tag order b then a, and the tags index, both survive a reopen.
  EXPECT_EQ(ids(db().getEntries(EntryFilter{.tags = {"a"}})), (Ids{"e1"}));
}

}  // namespace
}  // namespace brivane::store
