#include "store/journal_database.hpp"

#include "store/entry_table.hpp"
#include "store/library_tables.hpp"
#include "store/photo_table.hpp"
#include "store/sqlite_connection.hpp"

namespace brivane::store {
namespace {

// A record that never changes once made: added when its id is new, else left as stored.
template <typename Record, typename Insert>
void mergeUnchangeable(SqliteConnection& db, const char* table, const Record& record, ImportCounts& counts,
                       const Insert& insert) {
  if (rowExists(db, table, record.id)) {
    ++counts.unchanged;
  } else {
    insert(db, record);
    ++counts.added;
  }
}

// An entry: added when new, replacing the stored one when its dateModified is newer, with the
// photos it no longer lists. True when the entry was written.
bool mergeEntry(SqliteConnection& db, const Entry& entry, ImportCounts& counts) {
  const std::optional<TimeMs> stored = storedDateModified(db, entry.id);
  if (stored && *stored >= entry.dateModified) {
    ++counts.unchanged;
    return false;
  }
  if (stored) removeUnlistedPhotos(db, entry);
  putEntry(db, entry);
  ++(stored ? counts.updated : counts.added);
  return true;
}

}  // namespace

ImportResult JournalDatabase::importJournal(const ExportData& records, const std::vector<PhotoImport>& photos,
                                           const ImportProgress& progress) {
  ImportResult result;
  writeStep([&](SqliteConnection& db) {
    JournalChange change;
    const std::size_t total = records.folders.size() + records.tags.size() + records.entries.size() + photos.size();
    std::size_t done = 0;
    const auto stepDone = [&] { progress(++done, total); };
    for (const Folder& folder : records.folders) {
      mergeUnchangeable(db, "folders", folder, result.folders, insertFolder);
      stepDone();
    }
    for (const Tag& tag : records.tags) {
      mergeUnchangeable(db, "tags", tag, result.tags, insertTag);
      stepDone();
    }
    for (const Entry& entry : records.entries) {
      if (mergeEntry(db, entry, result.entries)) change.savedEntries.push_back(entry);
      stepDone();
    }
    for (const PhotoImport& photo : photos) {
      if (rowExists(db, "photos", photo.id)) {
        ++result.photos.unchanged;
      } else {
        putPhoto(db, photo.load());
        ++result.photos.added;
      }
      stepDone();
    }
    return change;
  });
  return result;
}

}  // namespace brivane::store
