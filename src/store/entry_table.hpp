#pragma once
// The entries table (one record per entry, with the columns the lists filter and order by) and the
// tags index (entry_tags). Every function works inside its caller's transaction.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/journal_change.hpp"
#include "store/records.hpp"

namespace brivane::store {

class SqliteConnection;

// The stored record of an entry, and its summary for the screen's lists: the id and the creation
// time are all a list needs to order, count and mark entries; the shown entry is read on its own.
inline constexpr const char* kRecordColumn = "record";
inline constexpr const char* kSummaryColumn = "json_object('id', id, 'dateCreated', dateCreated)";
// The journal's own order: newest first, equal times by descending id.
inline constexpr const char* kNewestFirst = " ORDER BY dateCreated DESC, id DESC";

template <typename List, typename Value>
bool holds(const List& list, const Value& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Whether `table` holds a row of that id.
bool rowExists(SqliteConnection& db, const char* table, const std::string& id);
// The stored entry's dateModified; none when no such entry is stored.
std::optional<TimeMs> storedDateModified(SqliteConnection& db, const std::string& entryId);
Entry parseEntry(std::string_view record);
void putEntry(SqliteConnection& db, const Entry& entry);
void rewriteEntry(SqliteConnection& db, const Entry& entry);
std::optional<Entry> readEntry(SqliteConnection& db, const std::string& id);
std::vector<Entry> readEntries(SqliteConnection& db, const std::string& sql, const std::string& key);
void forEachEntryRecord(SqliteConnection& db, const EntryFilter& filter,
                        const std::function<void(std::string_view)>& visit, const char* column = kRecordColumn);
std::vector<Entry> selectEntries(SqliteConnection& db, const EntryFilter& filter);
std::string entriesJsonArray(SqliteConnection& db, const EntryFilter& filter, const char* column);
std::string summariesHeadJson(SqliteConnection& db, const WorkspaceOpening& opening);
// What an update names, applied to the entry read; see JournalDatabase::updateEntry.
void applyEntryChanges(SqliteConnection& db, Entry& entry, const EntryChanges& changes);
bool removeEntry(SqliteConnection& db, const std::string& id);
// An entry left as it was made: no title, text, photo, tag, folder or mood. Such an entry is not
// kept: it is removed when the page leaves it (or at the next opening after a crash) and never
// exported or sent to the server. An SQL condition on a row of entries.
extern const char* const kUntouchedEntry;
// Removes the entry when it is untouched, recording its deletion for the sync only when it was
// exchanged with the server (otherwise the server never knew it). Whether it was removed.
bool removeIfUntouched(SqliteConnection& db, const std::string& id);
// The ids of every untouched entry.
std::vector<std::string> untouchedEntryIds(SqliteConnection& db);
void markChangedHere(SqliteConnection& db, const std::string& entryId);
void changeEntries(SqliteConnection& db, const std::string& sql, const std::string& key,
                   const std::function<bool(Entry&)>& apply, JournalChange& change);

}  // namespace brivane::store
