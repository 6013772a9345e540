// The sync's bookkeeping beside the journal: deletions recorded with the deletion itself, the last
// exchange of each entry, and a download that never replaces an entry edited meanwhile.
#include "journal_fixture.hpp"

namespace brivane::store {
namespace {

using StoreSyncBookkeeping = JournalTest;

TEST_F(StoreSyncBookkeeping, ADeletedEntryIsRecordedForTheNextRunAcrossARestart) {
  db().saveEntry(entry("a"));
  db().saveEntry(entry("b"));
  db().setSyncRecords({{"a", {.remoteTag = "\"v1\"", .dateModified = 1000}}});
  db().deleteEntry("b");
  db().deleteEntry("a");
  db().deleteEntry("never-stored");  // changes nothing, records nothing
  reopen();

  EXPECT_EQ(db().pendingDeletions(), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(db().syncRecords().empty());
  db().forgetDeletions({"b"});
  EXPECT_EQ(db().pendingDeletions(), (std::vector<std::string>{"a"}));
}

TEST_F(StoreSyncBookkeeping, ADeletionKeepsTheVersionItsEntryWasLastExchangedAt) {
  db().saveEntry(entry("a"));
  db().saveEntry(entry("b"));
  db().setSyncRecords({{"a", {.remoteTag = "\"v1\"", .dateModified = 1000}}});
  db().deleteEntry("a");
  db().deleteEntry("b");  // never exchanged
  db().recordDeletion("c");
  reopen();

  EXPECT_EQ(db().pendingDeletionVersions(), (std::map<std::string, std::string>{{"a", "\"v1\""}}));
  db().forgetDeletions({"a"});
  EXPECT_TRUE(db().pendingDeletionVersions().empty());
}

TEST_F(StoreSyncBookkeeping, AnEntryDeletedBecauseTheServerSaysSoIsNotReportedBack) {
  db().saveEntry(entry("a"));
  db().savePhoto({.id = "p", .entryId = "a", .filename = "p.webp", .size = 1, .blob = "x", .thumbnailBlob = "y"});
  db().setSyncRecords({{"a", {.remoteTag = "\"v1\"", .dateModified = 1000}}});
  db().deleteSyncedEntry("a");

  EXPECT_FALSE(db().getEntry("a"));
  EXPECT_FALSE(db().getPhoto("p"));
  EXPECT_TRUE(db().pendingDeletions().empty());
  EXPECT_TRUE(db().syncRecords().empty());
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
  EXPECT_FALSE(db().saveSyncedEntry(fromServer, record, 1000));
  EXPECT_EQ(db().getEntry("a"), edited);
  EXPECT_TRUE(db().syncRecords().empty());

  EXPECT_TRUE(db().saveSyncedEntry(fromServer, record, 1500));
  EXPECT_EQ(db().getEntry("a"), fromServer);
  EXPECT_EQ(db().syncRecords().at("a"), record);
  // A new entry from the server is stored only where none has appeared meanwhile.
  EXPECT_FALSE(db().saveSyncedEntry(entry("a"), record, std::nullopt));
  EXPECT_TRUE(db().saveSyncedEntry(entry("n"), record, std::nullopt));
}

}  // namespace
}  // namespace brivane::store
