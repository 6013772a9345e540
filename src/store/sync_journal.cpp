/*
 * Keeps the sync bookkeeping beside the journal: pending entry deletions, one SyncRecord per
 * exchanged entry, named sync values, and the library of folders, tags and their deletions. Reads
 * go through withConnection, and writes that touch entries go through writeStep, which receives
 * the JournalChange each step returns. An entry from the server is stored only while its stored
 * dateModified still matches what the caller planned against, and first loses any folders, tags
 * and photos deleted here, with changedHere marking that the copy here now differs. applyLibrary
 * takes the merged library's deletions and records, but yields to later versions here and to
 * deletions made here during the run.
 */
#include "store/sync_journal.hpp"

#include "store/entry_table.hpp"
#include "store/library_tables.hpp"
#include "store/photo_table.hpp"
#include "store/sqlite_connection.hpp"

namespace brivane::store {
namespace {

void putSyncRecord(SqliteConnection& db, const std::string& id, const SyncRecord& record) {
  // changedHere is stored as 0 or 1.
  db.prepare("INSERT OR REPLACE INTO sync_entries (id, remoteTag, dateModified, changedHere) VALUES (?1, ?2, ?3, ?4)")
      .bind(1, id)
      .bind(2, record.remoteTag)
      .bind(3, record.dateModified)
      .bind(4, static_cast<std::int64_t>(record.changedHere))
      .run();
}

bool isChangedHere(SqliteConnection& db, const std::string& entryId) {
  Statement statement = db.prepare("SELECT changedHere FROM sync_entries WHERE id = ?1");
  statement.bind(1, entryId);
  // An entry with no sync row reads as not changed here.
  return statement.step() && statement.integer(0) != 0;
}

// An entry received from the server without the folders, tags and photos deleted here (a merged
// tag gives its place to the tag it was merged into). True when something was taken out.
bool withoutDeleted(const LibraryState& deletions, Entry& entry) {
  // The copy is compared with the result at the end, so dropping a duplicate tag also counts as a
  // change.
  const Entry received = entry;
  if (entry.folderId && deletions.deletedFolders.count(*entry.folderId)) entry.folderId.reset();
  std::vector<std::string> tags;
  for (const std::string& tag : entry.tags) {
    // A deleted tag is replaced by the tag taking over from it, or dropped when there is none; for
    // example, tags ["a","b"] with "a" merged into "b" become ["b"].
    const std::optional<std::string> kept = deletions.deletedTags.count(tag) ? tagTakingOver(deletions, tag) : tag;
    if (kept && !holds(tags, *kept)) tags.push_back(*kept);
  }
  entry.tags = std::move(tags);
  std::erase_if(entry.photoIds, [&](const std::string& photo) { return deletions.deletedPhotos.count(photo) > 0; });
  return entry != received;
}

// Stores a folder or tag of the merged library unless this device holds a later version of it
// (changed during the run) or the same one.
template <typename Record, typename Insert>
void takeRecord(SqliteConnection& db, const char* kind, const std::map<std::string, Versioned<Record>>& here,
                const Versioned<Record>& merged, const Insert& insert) {
  const auto stored = here.find(merged.record.id);
  // A strictly later version here, or an identical one, is kept: version 3 here against merged
  // version 2 skips the write, while equal versions with different content store the merged one.
  if (stored != here.end() && (stored->second.version > merged.version || stored->second == merged)) return;
  insert(db, merged.record);
  setLibraryVersion(db, kind, merged.record.id, merged.version);
}

}  // namespace

SyncJournal::SyncJournal(JournalDatabase& journal) : journal_(journal) {}

std::vector<std::string> SyncJournal::pendingDeletions() {
  return journal_.withConnection([&](SqliteConnection& db) {
    Statement statement = db.prepare("SELECT id FROM deleted_entries ORDER BY rowid");
    std::vector<std::string> ids;
    while (statement.step()) ids.emplace_back(statement.text(0));
    return ids;
  });
}

std::map<std::string, std::string> SyncJournal::pendingDeletionVersions() {
  return journal_.withConnection([&](SqliteConnection& db) {
    // Only deletions that carry a remoteTag appear here; recordDeletion leaves that column unset.
    Statement statement = db.prepare("SELECT id, remoteTag FROM deleted_entries WHERE remoteTag IS NOT NULL");
    std::map<std::string, std::string> versions;
    while (statement.step()) versions.emplace(statement.text(0), statement.text(1));
    return versions;
  });
}

void SyncJournal::recordDeletion(const std::string& id) {
  journal_.withConnection([&](SqliteConnection& db) {
    // A repeat that meets a conflicting row is ignored, which leaves that row as it was.
    db.prepare("INSERT OR IGNORE INTO deleted_entries (id) VALUES (?1)").bind(1, id).run();
  });
}

void SyncJournal::forgetDeletions(const std::vector<std::string>& ids) {
  journal_.withConnection([&](SqliteConnection& db) {
    // The list is handled in one transaction, so either every id loses both its pending deletion
    // and its sync record, or none does.
    Transaction transaction(db);
    for (const std::string& id : ids) {
      db.prepare("DELETE FROM deleted_entries WHERE id = ?1").bind(1, id).run();
      db.prepare("DELETE FROM sync_entries WHERE id = ?1").bind(1, id).run();
    }
    transaction.commit();
  });
}

std::vector<EntryVersion> SyncJournal::entryVersions() {
  return journal_.withConnection([&](SqliteConnection& db) {
    // An untouched new entry is never sent: the run does not see it. One already exchanged and
    // emptied since is an edit like any other (leaving it reports its deletion).
    Statement statement = db.prepare(std::string("SELECT id, dateModified FROM entries WHERE id IN (SELECT id FROM sync_entries) OR NOT ") +
                                     kUntouchedEntry + " ORDER BY id");
    std::vector<EntryVersion> versions;
    while (statement.step()) versions.push_back({std::string(statement.text(0)), statement.integer(1)});
    return versions;
  });
}

std::map<std::string, Entry> SyncJournal::entriesAmong(const std::set<std::string>& ids) {
  std::map<std::string, Entry> entries;
  // An empty set returns before the database is touched.
  if (ids.empty()) return entries;
  journal_.withConnection([&](SqliteConnection& db) {
    // One pass over the table: only the entries asked for are parsed.
    Statement statement = db.prepare("SELECT id, record FROM entries");
    while (statement.step()) {
      std::string id(statement.text(0));
      // Ids that are not in the table are simply absent from the result.
      if (ids.count(id)) entries.emplace(std::move(id), parseEntry(statement.text(1)));
    }
  });
  return entries;
}

std::map<std::string, SyncRecord> SyncJournal::syncRecords() {
  return journal_.withConnection([&](SqliteConnection& db) {
    Statement statement = db.prepare("SELECT id, remoteTag, dateModified, changedHere FROM sync_entries");
    std::map<std::string, SyncRecord> records;
    while (statement.step()) {
      records.emplace(std::string(statement.text(0)),
                      SyncRecord{.remoteTag = std::string(statement.text(1)),
                                 .dateModified = statement.integer(2),
                                 .changedHere = statement.integer(3) != 0});
    }
    return records;
  });
}

void SyncJournal::setSyncRecords(const std::vector<std::pair<std::string, SyncRecord>>& records) {
  journal_.withConnection([&](SqliteConnection& db) {
    Transaction transaction(db);
    // All the records are written in one transaction, or none is.
    for (const auto& [id, record] : records) putSyncRecord(db, id, record);
    transaction.commit();
  });
}

bool SyncJournal::saveSyncedEntry(const Entry& entry, const SyncRecord& record, std::optional<TimeMs> replacing,
                                      OverChangedHere overChangedHere) {
  bool saved = false;
  journal_.writeStep([&](SqliteConnection& db) {
    // replacing is the dateModified the caller planned against; none means the entry must not
    // exist here yet.
    const std::optional<TimeMs> current = storedDateModified(db, entry.id);
    // Any mismatch skips the save: for example, replacing 5000 while 6000 is stored after a local
    // edit makes saveSyncedEntry return false with an empty change.
    if (current != replacing || (overChangedHere == OverChangedHere::no && isChangedHere(db, entry.id))) {
      return JournalChange{};
    }
    Entry kept = entry;
    SyncRecord bookkeeping = record;
    // changedHere becomes true when the stripping removed something, or when the caller's record
    // already had it set.
    bookkeeping.changedHere = withoutDeleted(readLibraryDeletions(db), kept) || record.changedHere;
    // Called only when the entry was already stored.
    if (current) removeUnlistedPhotos(db, kept);
    putEntry(db, kept);
    putSyncRecord(db, kept.id, bookkeeping);
    saved = true;
    // The change reports the stored, stripped copy, not the entry as received.
    return JournalChange{.savedEntries = {kept}, .deletedEntryIds = {}};
  });
  return saved;
}

LibraryState SyncJournal::libraryState() {
  return journal_.withConnection([&](SqliteConnection& db) {
    // A read transaction keeps every table that readLibraryState reads within one snapshot.
    Transaction snapshot(db, Transaction::Kind::Read);
    LibraryState state = readLibraryState(db);
    snapshot.commit();
    return state;
  });
}

bool SyncJournal::applyLibrary(const LibraryState& merged) {
  bool entriesChanged = false;
  journal_.writeStep([&](SqliteConnection& db) {
    JournalChange change;
    const LibraryState here = readLibraryState(db);
    // Deletions already recorded here are skipped, so each one is applied once; photos go first,
    // then folders, then tags.
    for (const std::string& id : merged.deletedPhotos) {
      if (here.deletedPhotos.count(id)) continue;
      removePhoto(db, id, change);
      recordLibraryDeletion(db, kPhotoKind, id);
    }
    for (const std::string& id : merged.deletedFolders) {
      if (here.deletedFolders.count(id)) continue;
      removeFolder(db, id, change);
      recordLibraryDeletion(db, kFolderKind, id);
    }
    for (const std::string& id : merged.deletedTags) {
      if (here.deletedTags.count(id)) continue;
      removeTag(db, id, tagTakingOver(merged, id), change);
      const auto into = merged.mergedTags.find(id);
      recordLibraryDeletion(db, kTagKind, id,
                            into == merged.mergedTags.end() ? std::nullopt : std::optional<std::string>(into->second));
    }
    // Deleted here during the run: the deletion stands.
    for (const auto& [id, folder] : merged.folders) {
      if (!here.deletedFolders.count(id)) takeRecord(db, kFolderKind, here.folders, folder, insertFolder);
    }
    for (const auto& [id, tag] : merged.tags) {
      if (!here.deletedTags.count(id)) takeRecord(db, kTagKind, here.tags, tag, insertTag);
    }
    // savedEntries is filled only by removals that rewrote entries, so this reports whether any
    // entry changed.
    entriesChanged = !change.savedEntries.empty();
    return change;
  });
  return entriesChanged;
}

void SyncJournal::deleteSyncedEntry(const std::string& id) {
  journal_.writeStep([&](SqliteConnection& db) {
    removeEntry(db, id);
    // The entry's pending deletion, if there is one, goes with it, so pendingDeletions no longer
    // lists it.
    db.prepare("DELETE FROM deleted_entries WHERE id = ?1").bind(1, id).run();
    return JournalChange{.savedEntries = {}, .deletedEntryIds = {id}};
  });
}

std::optional<std::string> SyncJournal::syncValue(const std::string& name) {
  return journal_.withConnection([&](SqliteConnection& db) -> std::optional<std::string> {
    Statement statement = db.prepare("SELECT value FROM sync_values WHERE name = ?1");
    statement.bind(1, name);
    // A name with no row gives none.
    if (!statement.step()) return std::nullopt;
    return std::string(statement.text(0));
  });
}

void SyncJournal::setSyncValue(const std::string& name, const std::string& value) {
  journal_.withConnection([&](SqliteConnection& db) {
    // OR REPLACE makes a write to an existing name replace the conflicting row.
    db.prepare("INSERT OR REPLACE INTO sync_values (name, value) VALUES (?1, ?2)").bind(1, name).bind(2, value).run();
  });
}

}  // namespace brivane::store
