// Every write step that touches entries is reported once committed, with the entries as stored.
#include "store/journal_fixture.hpp"

namespace brivane::store {
namespace {

using Ids = std::vector<std::string>;

class StoreChangeFeed : public JournalTest {
 protected:
  void SetUp() override {
    db().subscribe([this](const JournalChange& change) { changes.push_back(change); });
  }
  // Each reported step as "saved ids | deleted ids".
  std::vector<std::string> told() const {
    std::vector<std::string> lines;
    for (const JournalChange& change : changes) {
      std::string line;
      for (const Entry& e : change.savedEntries) line += e.id + " ";
      line += "|";
      for (const std::string& id : change.deletedEntryIds) line += " " + id;
      lines.push_back(line);
    }
    return lines;
  }
  std::vector<JournalChange> changes;
};

TEST_F(StoreChangeFeed, ReportsEachStepThatWritesEntriesWithTheEntriesAsStored) {
  Entry filed = entry("e1");
  filed.folderId = "f";
  filed.tags = {"t", "u"};
  filed.photoIds = {"p"};
  db().saveEntry(filed);
  db().saveEntry(entry("e2"));
  db().savePhoto(Photo{.id = "p", .entryId = "e1", .filename = "a.webp", .mimeType = "image/webp", .size = 1,
                       .blob = "b", .thumbnailBlob = "t", .addedAt = 1});
  db().saveFolder(Folder{.id = "g", .name = "Vide", .color = "#000000", .createdAt = 1});
  db().deleteFolder("g");  // no entry filed there: nothing to report
  db().deleteFolder("f");
  db().deleteTag("t");
  db().deletePhoto("p");
  db().deletePhoto("unknown");
  db().addPhoto(Photo{.id = "q", .entryId = "e2", .filename = "b.webp", .mimeType = "image/webp", .size = 1,
                      .blob = "b", .thumbnailBlob = "t", .addedAt = 2});
  db().addPhoto(Photo{.id = "r", .entryId = "gone", .filename = "c.webp", .mimeType = "image/webp", .size = 1,
                      .blob = "b", .thumbnailBlob = "t", .addedAt = 3});
  db().deleteEntry("e2");

  EXPECT_EQ(told(), (std::vector<std::string>{"e1 |", "e2 |", "e1 |", "e1 |", "e1 |", "e2 |", "| e2"}));
  // The cascades report the entry as they left it.
  EXPECT_FALSE(changes[2].savedEntries[0].folderId);
  EXPECT_EQ(changes[3].savedEntries[0].tags, (Ids{"u"}));
  EXPECT_TRUE(changes[4].savedEntries[0].photoIds.empty());
  EXPECT_EQ(changes[4].savedEntries[0], *db().getEntry("e1"));
  EXPECT_EQ(changes[5].savedEntries[0].photoIds, (Ids{"q"}));
}

TEST_F(StoreChangeFeed, AnUpdateIsReportedWithTheEntryAsStored) {
  Entry shown = entry("e1");
  shown.content = "avant";
  db().saveEntry(shown);
  changes.clear();
  const std::optional<Entry> updated = db().updateEntry("e1", EntryChanges{.title = "Soir", .content = std::nullopt}, 42);
  db().updateEntry("nobody", EntryChanges{.title = "x"}, 43);  // nothing stored: nothing to report
  ASSERT_EQ(told(), (std::vector<std::string>{"e1 |"}));
  EXPECT_EQ(changes[0].savedEntries[0], *updated);
  EXPECT_EQ(updated->title, "Soir");
  EXPECT_EQ(updated->content, "avant");
  EXPECT_EQ(updated->dateModified, 42);
  EXPECT_EQ(*db().getEntry("e1"), *updated);
}

}  // namespace
}  // namespace brivane::store
