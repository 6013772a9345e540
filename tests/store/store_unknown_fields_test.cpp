// Folders and tags written by a later version, or arriving by sync or import, keep the fields this
// version does not know, also in a journal written before they could.
#include <sqlite3.h>

#include "common/json_text.hpp"
#include "store/record_json.hpp"
#include "store/utf16_order.hpp"
#include "store/journal_fixture.hpp"

namespace brivane::store {
namespace {

class StoreUnknownFields : public JournalTest {
 protected:
  // Runs SQL on the journal file directly, as another program would.
  void execOnFile(const char* sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &handle), SQLITE_OK);
    registerUtf16Collation(handle);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
  }

  static Folder folderWithExtras() {
    Folder folder{.id = "f1", .name = "Voyages", .color = "#3b82f6", .createdAt = 5};
    folder.unknownFields = UnknownFields::parse(R"({"icon":"✈️","order":{"rank":2}})");
    return folder;
  }

  static Tag tagWithExtras() {
    Tag tag{.id = "t1", .name = "plage"};
    tag.unknownFields = UnknownFields::parse(R"({"color":null})");
    return tag;
  }
};

TEST_F(StoreUnknownFields, AreKeptThroughSavesReopeningExportAndImport) {
  db().saveFolder(folderWithExtras());
  db().saveTag(tagWithExtras());
  db().saveFolder(Folder{.id = "f2", .name = "Maison", .color = "#000000", .createdAt = 6});
  reopen();
  EXPECT_EQ(db().getFolders().at(1), folderWithExtras());
  EXPECT_EQ(db().getFolders().at(0).unknownFields, nullptr);
  EXPECT_EQ(db().getTags(), std::vector<Tag>{tagWithExtras()});
  const ExportData exported = db().exportAll();
  EXPECT_EQ(writeJson(toJson(exported.folders.at(0))),
            R"({"id":"f1","name":"Voyages","color":"#3b82f6","createdAt":5,"icon":"✈️","order":{"rank":2}})");

  JournalDatabase other(file().parent_path().parent_path() / "other" / "brivane.sqlite3");
  other.importJournal(exported, {}, [](std::size_t, std::size_t) {});
  EXPECT_EQ(other.getFolders(), db().getFolders());
  EXPECT_EQ(other.getTags(), db().getTags());
}

TEST_F(StoreUnknownFields, AJournalWrittenBeforeGainsThem) {
  db().saveFolder(Folder{.id = "f1", .name = "Voyages", .color = "#3b82f6", .createdAt = 5});
  reopen();  // not opened yet: the file is changed first, as an earlier program left it
  execOnFile("ALTER TABLE folders DROP COLUMN unknownFields; ALTER TABLE tags DROP COLUMN unknownFields;");
  EXPECT_EQ(db().getFolders().at(0).unknownFields, nullptr);
  db().saveFolder(folderWithExtras());
  db().saveTag(tagWithExtras());
  reopen();
  EXPECT_EQ(db().getFolders(), std::vector<Folder>{folderWithExtras()});
  EXPECT_EQ(db().getTags(), std::vector<Tag>{tagWithExtras()});
}

}  // namespace
}  // namespace brivane::store
