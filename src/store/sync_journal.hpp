#pragma once
// SyncJournal: the sync's bookkeeping in the journal's file (see SyncRecord and
// library_state.hpp): the version of each entry last exchanged, the deletions made here and not
// yet reported, the library's versions and deletions, and the run's named values. It works on
// its journal's connection, each operation one transaction, so that what a run records goes with
// the entries it writes.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/journal_database.hpp"

namespace brivane::store {

enum class OverChangedHere { no, yes };

class SyncJournal {
 public:
  explicit SyncJournal(JournalDatabase& journal);

  // Ids deleted here and not yet reported to the server, in the order recorded.
  std::vector<std::string> pendingDeletions();
  // Of those, the ones deleted after an exchange: id → the version of its file that exchange saw.
  std::map<std::string, std::string> pendingDeletionVersions();
  // Records an id as deleted for the next run, whether or not the entry is stored here.
  void recordDeletion(const std::string& id);
  // The ids reported to the server: no longer pending, and without bookkeeping.
  void forgetDeletions(const std::vector<std::string>& ids);
  // Every entry's id and dateModified but the untouched ones never exchanged, in the order of
  // exportAll.
  std::vector<EntryVersion> entryVersions();
  // The entries stored among `ids`, read whole (by id); ids with no entry are left out.
  std::map<std::string, Entry> entriesAmong(const std::set<std::string>& ids);
  std::map<std::string, SyncRecord> syncRecords();
  // Several records (the later of two for one id counts) in one transaction: a run commits its
  // bookkeeping in batches rather than one fsync per file.
  void setSyncRecords(const std::vector<std::pair<std::string, SyncRecord>>& records);
  // Stores an entry received from the server together with its bookkeeping, unless the stored
  // entry is no longer the one the caller saw: `replacing` is that entry's dateModified (none: no
  // entry was stored). An entry edited meanwhile (or marked changedHere) is kept and false
  // returned. The stored entry names no folder, tag or photo deleted here (a merged tag gives way
  // to the one it was merged into); when one was taken out it is marked changedHere. The photos
  // the stored entry listed and the received one does not are deleted with it.
  // overChangedHere: the caller took in the marked entry's changes (its photos) itself. The record's
  // own changedHere is kept.
  bool saveSyncedEntry(const Entry& entry, const SyncRecord& record, std::optional<TimeMs> replacing,
                       OverChangedHere overChangedHere = OverChangedHere::no);
  // The folders and tags with their versions, and the deletions recorded.
  LibraryState libraryState();
  // Takes in a library merged with another device's: records the deletions it adds, with their
  // cascades on the entries (entries unfiled, tags taken away or merged, photos taken out, each
  // marked changedHere), and stores the folders and tags it holds in a later version (a record
  // changed or deleted here meanwhile stays as it is here). One transaction. True when entries
  // changed.
  bool applyLibrary(const LibraryState& merged);
  // Deletes an entry (with its photos) that the server reports deleted: nothing is recorded for
  // the server, the bookkeeping goes.
  void deleteSyncedEntry(const std::string& id);
  std::optional<std::string> syncValue(const std::string& name);
  void setSyncValue(const std::string& name, const std::string& value);

 private:
  JournalDatabase& journal_;
};

}  // namespace brivane::store
