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
  db().deleteEntry("e2");

  EXPECT_EQ(told(), (std::vector<std::string>{"e1 |", "e2 |", "e1 |", "e1 |", "e1 |", "| e2"}));
  // The cascades report the entry as they left it.
  EXPECT_FALSE(changes[2].savedEntries[0].folderId);
  EXPECT_EQ(changes[3].savedEntries[0].tags, (Ids{"u"}));
  EXPECT_TRUE(changes[4].savedEntries[0].photoIds.empty());
  EXPECT_EQ(changes[4].savedEntries[0], *db().getEntry("e1"));
}

}  // namespace
}  // namespace brivane::store
