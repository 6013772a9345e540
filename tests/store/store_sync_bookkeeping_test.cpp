// The sync's bookkeeping beside the journal: deletions recorded with the deletion itself, the last
// exchange of each entry, a download that never replaces an entry edited meanwhile, the versions
// and deletions of folders, tags and photos, and entries changed without a new dateModified.
#include <set>

#include "journal_fixture.hpp"
#include "store/sync_journal.hpp"

namespace brivane::store {
namespace {

using StoreSyncBookkeeping = JournalTest;

TEST_F(StoreSyncBookkeeping, ADeletedEntryIsRecordedForTheNextRunAcrossARestart) {
  db().saveEntry(entry("a"));
  db().saveEntry(entry("b"));
  SyncJournal(db()).setSyncRecords({{"a", {.remoteTag = "\"v1\"", .dateModified = 1000}}});
  db().deleteEntry("b");
  db().deleteEntry("a");
  db().deleteEntry("never-stored");  // changes nothing, records nothing
  reopen();

  // Deletions come back in the order they were made, b before a, and deleting "a" also dropped its
  // sync record.
  EXPECT_EQ(SyncJournal(db()).pendingDeletions(), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(SyncJournal(db()).syncRecords().empty());
  SyncJournal(db()).forgetDeletions({"b"});
  EXPECT_EQ(SyncJournal(db()).pendingDeletions(), (std::vector<std::string>{"a"}));
}

TEST_F(StoreSyncBookkeeping, ADeletionKeepsTheVersionItsEntryWasLastExchangedAt) {
  db().saveEntry(entry("a"));
  db().saveEntry(entry("b"));
  SyncJournal(db()).setSyncRecords({{"a", {.remoteTag = "\"v1\"", .dateModified = 1000}}});
  db().deleteEntry("a");
  db().deleteEntry("b");  // never exchanged
  SyncJournal(db()).recordDeletion("c");
  reopen();

  // Only "a" has a version: "b" was never exchanged, and "c" was recorded with no sync record
  // behind it, so neither has a remote tag to keep.
  EXPECT_EQ(SyncJournal(db()).pendingDeletionVersions(), (std::map<std::string, std::string>{{"a", "\"v1\""}}));
  SyncJournal(db()).forgetDeletions({"a"});
  EXPECT_TRUE(SyncJournal(db()).pendingDeletionVersions().empty());
}

TEST_F(StoreSyncBookkeeping, AnEntryDeletedBecauseTheServerSaysSoIsNotReportedBack) {
  db().saveEntry(entry("a"));
  db().savePhoto({.id = "p", .entryId = "a", .filename = "p.webp", .size = 1, .blob = "x", .thumbnailBlob = "y"});
  SyncJournal(db()).setSyncRecords({{"a", {.remoteTag = "\"v1\"", .dateModified = 1000}}});
  // deleteSyncedEntry removes the entry together with its photo "p", drops its sync record, and
  // records no pending deletion, since the server already lacks it.
  SyncJournal(db()).deleteSyncedEntry("a");

  EXPECT_FALSE(db().getEntry("a"));
  EXPECT_FALSE(db().getPhoto("p"));
  EXPECT_TRUE(SyncJournal(db()).pendingDeletions().empty());
  EXPECT_TRUE(SyncJournal(db()).syncRecords().empty());
}

TEST_F(StoreSyncBookkeeping, ADownloadNeverReplacesAnEntryEditedSinceTheRunReadIt) {
  Entry local = entry("a");
  db().saveEntry(local);
  Entry fromServer = entry("a");
  fromServer.content = "version du serveur";
  fromServer.dateModified = 5000;
  const SyncRecord record{.remoteTag = "\"v2\"", .dateModified = 5000};

  // The run saw dateModified 1000; the user saved again meanwhile.
  Entry edited = local;
  edited.content = "écrit pendant la synchronisation";
  edited.dateModified = 1500;
  db().saveEntry(edited);
  // The stored entry now has dateModified 1500, and the run expects 1000, so the download is
  // refused and neither the entry nor a sync record is written.
  EXPECT_FALSE(SyncJournal(db()).saveSyncedEntry(fromServer, record, 1000));
  EXPECT_EQ(db().getEntry("a"), edited);
  EXPECT_TRUE(SyncJournal(db()).syncRecords().empty());

  // With the expected date matching the stored 1500, the server's entry replaces it and the record
  // is stored with it.
  EXPECT_TRUE(SyncJournal(db()).saveSyncedEntry(fromServer, record, 1500));
  EXPECT_EQ(db().getEntry("a"), fromServer);
  EXPECT_EQ(SyncJournal(db()).syncRecords().at("a"), record);
  // A new entry from the server is stored only where none has appeared meanwhile.
  EXPECT_FALSE(SyncJournal(db()).saveSyncedEntry(entry("a"), record, std::nullopt));
  EXPECT_TRUE(SyncJournal(db()).saveSyncedEntry(entry("n"), record, std::nullopt));
}

// Entries with a sync record, so that their changedHere mark can show.
void exchanged(JournalDatabase& db, const std::vector<std::string>& ids) {
  std::vector<std::pair<std::string, SyncRecord>> records;
  // Every entry gets the same record, remote tag "v1" at dateModified 1000; setting a record also
  // clears the entry's changedHere mark.
  for (const std::string& id : ids) records.emplace_back(id, SyncRecord{.remoteTag = "\"v1\"", .dateModified = 1000});
  SyncJournal(db).setSyncRecords(records);
}

std::set<std::string> changedHere(JournalDatabase& db) {
  std::set<std::string> ids;
  for (const auto& [id, record] : SyncJournal(db).syncRecords()) {
    if (record.changedHere) ids.insert(id);
  }
  return ids;
}

TEST_F(StoreSyncBookkeeping, EveryLibraryChangeIsRecordedWithTheChangeItself) {
  db().saveFolder({.id = "f1", .name = "Voyages", .color = "#3b82f6", .createdAt = 1});
  db().saveFolder({.id = "f2", .name = "Travail", .color = "#ef4444", .createdAt = 2});
  db().saveTag({.id = "t1", .name = "mer"});
  db().saveTag({.id = "t2", .name = "ski"});
  Entry filed = entry("a");
  filed.folderId = "f2";
  filed.tags = {"t1", "t2"};
  db().saveEntry(filed);
  db().saveEntry(entry("b"));
  db().saveEntry(entry("c"));
  ASSERT_TRUE(db().addPhoto({.id = "p1", .entryId = "c", .filename = "p.webp", .size = 1, .blob = "x", .thumbnailBlob = "y"}));
  ASSERT_TRUE(db().addPhoto({.id = "p2", .entryId = "c", .filename = "p.webp", .size = 1, .blob = "x", .thumbnailBlob = "y"}));
  exchanged(db(), {"a", "b", "c"});

  db().saveFolder({.id = "f1", .name = "Vacances", .color = "#3b82f6", .createdAt = 1});  // renamed
  db().saveFolder({.id = "f1", .name = "Vacances", .color = "#22c55e", .createdAt = 1});  // recoloured
  db().saveTag({.id = "t1", .name = "mer"});                                             // saved unchanged
  db().saveTag({.id = "t2", .name = "montagne"});
  db().deleteFolder("f2");
  db().deleteTag("t1");
  db().deletePhoto("p1");
  db().deleteFolder("never-stored");
  reopen();

  const LibraryState library = SyncJournal(db()).libraryState();
  // f1 was changed twice and reaches 2, while t2, renamed once, reaches 1.
  EXPECT_EQ(library.folders.at("f1").version, 2);
  EXPECT_EQ(library.folders.at("f1").record.color, "#22c55e");
  EXPECT_EQ(library.tags.at("t2").version, 1);
  EXPECT_FALSE(library.folders.count("f2"));
  EXPECT_FALSE(library.tags.count("t1"));
  EXPECT_EQ(library.deletedFolders, std::set<std::string>{"f2"});
  EXPECT_EQ(library.deletedTags, std::set<std::string>{"t1"});
  EXPECT_EQ(library.deletedPhotos, std::set<std::string>{"p1"});
  // Deleting f2 cleared a's folder, and deleting t1 and p1 took them out of a's tags and c's
  // photoIds, yet a's dateModified stays 1000.
  EXPECT_EQ(db().getEntry("a")->folderId, std::nullopt);
  EXPECT_EQ(db().getEntry("a")->tags, std::vector<std::string>{"t2"});
  EXPECT_EQ(db().getEntry("c")->photoIds, std::vector<std::string>{"p2"});
  EXPECT_EQ(db().getEntry("a")->dateModified, 1000);
  // Only a and c were changed by those cascades, so only they carry the mark, while b, untouched,
  // does not.
  EXPECT_EQ(changedHere(db()), (std::set<std::string>{"a", "c"}));

  // The exchange of an entry clears its mark.
  exchanged(db(), {"a"});
  EXPECT_EQ(changedHere(db()), std::set<std::string>{"c"});
}

TEST_F(StoreSyncBookkeeping, AMergedLibraryIsTakenInWithItsCascades) {
  db().saveFolder({.id = "f1", .name = "Voyages", .color = "#3b82f6", .createdAt = 1});
  db().saveFolder({.id = "f2", .name = "Travail", .color = "#ef4444", .createdAt = 2});
  db().saveTag({.id = "t1", .name = "soleil"});
  db().saveTag({.id = "t2", .name = "Soleil"});
  db().saveTag({.id = "t3", .name = "ski"});
  Entry a = entry("a");
  a.folderId = "f1";
  a.tags = {"t2", "t3"};
  db().saveEntry(a);
  Entry b = entry("b");
  b.tags = {"t1", "t2"};
  db().saveEntry(b);
  db().saveEntry(entry("c"));
  ASSERT_TRUE(db().addPhoto({.id = "p1", .entryId = "c", .filename = "p.webp", .size = 1, .blob = "x", .thumbnailBlob = "y"}));
  Entry named = entry("d");
  named.photoIds = {"p9"};  // received, its photo not here yet
  db().saveEntry(named);
  db().saveTag({.id = "t3", .name = "ski alpin"});  // changed here: version 1
  exchanged(db(), {"a", "b", "c", "d"});

  LibraryState merged = SyncJournal(db()).libraryState();
  merged.folders.erase("f1");
  merged.deletedFolders = {"f1"};
  merged.folders["f2"] = {.record = {.id = "f2", .name = "Bureau", .color = "#ef4444", .createdAt = 2}, .version = 1};
  merged.tags.erase("t2");
  merged.deletedTags = {"t2"};
  merged.mergedTags = {{"t2", "t1"}};
  merged.tags["t3"] = {.record = {.id = "t3", .name = "ski"}, .version = 0};  // older than this device's
  merged.deletedPhotos = {"p1", "p9"};
  // Applying deletes f1, renames f2, folds t2 into t1, and deletes p1 and p9 wherever entries name
  // them; it returns true because something changed.
  EXPECT_TRUE(SyncJournal(db()).applyLibrary(merged));

  EXPECT_EQ(db().getEntry("a")->folderId, std::nullopt);
  // a's t2 becomes t1, so {t2, t3} turns into {t1, t3}, while b's {t1, t2} collapses to a single
  // t1.
  EXPECT_EQ(db().getEntry("a")->tags, (std::vector<std::string>{"t1", "t3"}));
  EXPECT_EQ(db().getEntry("b")->tags, std::vector<std::string>{"t1"});
  EXPECT_EQ(db().getEntries({.tags = {"t1"}}).size(), 2u);
  EXPECT_TRUE(db().getEntry("c")->photoIds.empty());
  EXPECT_FALSE(db().getPhoto("p1"));
  EXPECT_TRUE(db().getEntry("d")->photoIds.empty());
  EXPECT_EQ(changedHere(db()), (std::set<std::string>{"a", "b", "c", "d"}));
  const LibraryState here = SyncJournal(db()).libraryState();
  EXPECT_EQ(here.folders.at("f2").record.name, "Bureau");
  // The merged t3 has version 0, below this device's 1, so the local name "ski alpin" is kept.
  EXPECT_EQ(here.tags.at("t3").record.name, "ski alpin");
  EXPECT_EQ(here.mergedTags, merged.mergedTags);
  EXPECT_EQ(here.deletedPhotos, merged.deletedPhotos);
  // A second apply of the same state finds nothing left to change and returns false.
  EXPECT_FALSE(SyncJournal(db()).applyLibrary(merged));  // nothing left to change
}

TEST_F(StoreSyncBookkeeping, AReceivedEntryNamesNothingDeletedHereAndIsSentAgainWithout) {
  db().saveFolder({.id = "f1", .name = "Voyages", .color = "#3b82f6", .createdAt = 1});
  db().saveTag({.id = "t1", .name = "mer"});
  db().saveTag({.id = "t2", .name = "Mer"});
  db().saveTag({.id = "t3", .name = "ski"});
  db().deleteFolder("f1");
  db().deleteTag("t3");
  LibraryState merged = SyncJournal(db()).libraryState();
  merged.tags.erase("t2");
  merged.deletedTags.insert("t2");
  merged.mergedTags = {{"t2", "t1"}};
  SyncJournal(db()).applyLibrary(merged);
  db().saveEntry(entry("old"));
  ASSERT_TRUE(db().addPhoto({.id = "p1", .entryId = "old", .filename = "p.webp", .size = 1, .blob = "x", .thumbnailBlob = "y"}));
  ASSERT_TRUE(db().addPhoto({.id = "p2", .entryId = "old", .filename = "p.webp", .size = 1, .blob = "x", .thumbnailBlob = "y"}));
  db().deletePhoto("p1");

  Entry received = entry("e");
  received.folderId = "f1";
  received.tags = {"t2", "t3", "t1"};
  received.photoIds = {"p1", "p5"};
  const SyncRecord record{.remoteTag = "\"v1\"", .dateModified = 1000};
  ASSERT_TRUE(SyncJournal(db()).saveSyncedEntry(received, record, std::nullopt));
  const Entry stored = db().getEntry("e").value();
  EXPECT_EQ(stored.folderId, std::nullopt);
  // t2 is mapped to t1 through mergedTags and the repeat dropped, t3 is dropped as deleted here,
  // and only t1 remains; p1 goes for the same reason, while p5, simply not here yet, stays.
  EXPECT_EQ(stored.tags, std::vector<std::string>{"t1"});
  EXPECT_EQ(stored.photoIds, std::vector<std::string>{"p5"});
  // The stored entry differs from what the server sent, so it is marked to be sent again.
  EXPECT_TRUE(SyncJournal(db()).syncRecords().at("e").changedHere);

  // An entry marked changedHere is not replaced; one replaced loses the photos it no longer lists.
  EXPECT_FALSE(SyncJournal(db()).saveSyncedEntry(entry("e"), record, 1000));
  exchanged(db(), {"old"});
  Entry withoutPhotos = db().getEntry("old").value();
  withoutPhotos.photoIds.clear();
  withoutPhotos.dateModified = 2000;
  ASSERT_TRUE(SyncJournal(db()).saveSyncedEntry(withoutPhotos, record, 1000));
  // p2 is deleted because the replacing entry no longer lists it.
  EXPECT_FALSE(db().getPhoto("p2"));
  EXPECT_FALSE(SyncJournal(db()).syncRecords().at("old").changedHere);
}

}  // namespace
}  // namespace brivane::store
