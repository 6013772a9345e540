// An entry left as it was made (no title, text, photo, tag, folder or mood) is not kept: it goes
// when the page leaves it or, after a crash, when the journal opens, and is never exported.
#include <functional>

#include "journal_fixture.hpp"
#include "store/sync_journal.hpp"

namespace brivane::store {
namespace {

using StoreUntouchedEntries = JournalTest;

// A new entry as the page makes it: its weather and place are the device's, nothing the user wrote.
Entry madeNow(std::string id) {
  Entry made;
  made.id = std::move(id);
  made.dateCreated = 1000;
  made.dateModified = 1000;
  made.weather = WeatherSnapshot{.temp = 13, .description = "Ciel dégagé", .icon = "01d", .city = "Paris", .fetchedAt = 1000};
  made.location = PlaceInfo{.city = "Paris", .country = "FR", .lat = 48.8566, .lon = 2.3522};
  return made;
}

struct Case {
  const char* name;
  std::function<void(Entry&)> touch;
  bool kept;
};

TEST_F(StoreUntouchedEntries, LeavingRemovesOnlyAnEntryNothingWasWrittenIn) {
  const std::vector<Case> cases = {
      {"as made", [](Entry&) {}, false},
      {"a title", [](Entry& e) { e.title = "Lundi"; }, true},
      {"a space of text", [](Entry& e) { e.content = " "; }, true},
      {"a NUL character of text", [](Entry& e) { e.content = std::string(1, '\0'); }, true},
      {"a tag", [](Entry& e) { e.tags = {"t"}; }, true},
      {"a folder", [](Entry& e) { e.folderId = "f"; }, true},
      {"a mood", [](Entry& e) { e.mood = "calm"; }, true},
      {"a photo", [](Entry& e) { e.photoIds = {"p"}; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entry made = madeNow(c.name);
    c.touch(made);
    db().saveEntry(made);
    EXPECT_EQ(db().leaveEntry(made.id), !c.kept);
    EXPECT_EQ(db().getEntry(made.id).has_value(), c.kept);
  }
  EXPECT_FALSE(db().leaveEntry("never-stored"));
}

TEST_F(StoreUntouchedEntries, ALeftEntryIsReportedToTheServerOnlyWhenItWasExchanged) {
  std::vector<JournalChange> changes;
  db().subscribe([&changes](const JournalChange& change) { changes.push_back(change); });
  db().saveEntry(madeNow("local"));
  db().saveEntry(madeNow("exchanged"));
  db().savePhoto({.id = "p", .entryId = "local", .filename = "p.webp", .size = 1, .blob = "x", .thumbnailBlob = "y"});
  SyncJournal(db()).setSyncRecords({{"exchanged", {.remoteTag = "\"v1\"", .dateModified = 1000}}});
  changes.clear();

  EXPECT_TRUE(db().leaveEntry("local"));
  EXPECT_TRUE(db().leaveEntry("exchanged"));
  EXPECT_FALSE(db().getPhoto("p"));
  EXPECT_EQ(SyncJournal(db()).pendingDeletionVersions(), (std::map<std::string, std::string>{{"exchanged", "\"v1\""}}));
  EXPECT_EQ(SyncJournal(db()).pendingDeletions(), (std::vector<std::string>{"exchanged"}));
  EXPECT_TRUE(SyncJournal(db()).syncRecords().empty());
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].deletedEntryIds, (std::vector<std::string>{"local"}));

  // Leaving a kept entry changes nothing and tells no one.
  db().saveEntry(entry("written"));
  changes.clear();
  EXPECT_FALSE(db().leaveEntry("written"));
  EXPECT_TRUE(changes.empty());
}

TEST_F(StoreUntouchedEntries, UntouchedEntriesLeftByACrashGoWhenTheJournalOpensAndAreNeverExported) {
  Entry moodOnly = madeNow("mood-only");
  moodOnly.mood = "happy";
  db().saveEntry(madeNow("left-by-a-crash"));
  db().saveEntry(moodOnly);
  db().saveEntry(entry("written"));
  db().saveEntry(madeNow("on-screen"));

  // The entry on screen now is neither exported nor seen by the sync.
  EXPECT_EQ(ids(db().exportAll().entries), (std::vector<std::string>{"mood-only", "written"}));
  std::vector<std::string> synced;
  for (const EntryVersion& version : SyncJournal(db()).entryVersions()) synced.push_back(version.id);
  EXPECT_EQ(synced, (std::vector<std::string>{"mood-only", "written"}));
  reopen();
  EXPECT_EQ(ids(db().getEntries()), (std::vector<std::string>{"written", "mood-only"}));
  EXPECT_TRUE(SyncJournal(db()).pendingDeletions().empty());
}

TEST_F(StoreUntouchedEntries, AnEntryTheServerHoldsAndEmptiedHereIsStillSeenByTheSync) {
  db().saveEntry(madeNow("emptied-after-a-sync"));
  SyncJournal(db()).setSyncRecords({{"emptied-after-a-sync", {.remoteTag = "\"v1\"", .dateModified = 900}}});
  const std::vector<EntryVersion> versions = SyncJournal(db()).entryVersions();
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(versions[0].id, "emptied-after-a-sync");
}

}  // namespace
}  // namespace brivane::store
