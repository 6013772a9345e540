#include "store/entry_table.hpp"

#include <variant>

#include <sqlite3.h>

#include "common/json_text.hpp"
#include "common/lower_case.hpp"
#include "store/record_json.hpp"
#include "store/sqlite_connection.hpp"

namespace brivane::store {
namespace {

bool given(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

bool rowExists(SqliteConnection& db, const char* table, const std::string& id) {
  Statement statement = db.prepare(std::string("SELECT 1 FROM ") + table + " WHERE id = ?1");
  statement.bind(1, id);
  return statement.step();
}

std::optional<TimeMs> storedDateModified(SqliteConnection& db, const std::string& entryId) {
  Statement statement = db.prepare("SELECT dateModified FROM entries WHERE id = ?1");
  statement.bind(1, entryId);
  if (!statement.step()) return std::nullopt;
  return statement.integer(0);
}

Entry parseEntry(std::string_view record) { return entryFromJson(Json::parse(record), RecordOrigin::Store); }

// Writes the entry whole: its record, its indexed columns and its keys in the tags index.
void putEntry(SqliteConnection& db, const Entry& entry) {
  db.prepare(
        "INSERT INTO entries (id, dateCreated, dateModified, folderId, mood, record) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
        "ON CONFLICT (id) DO UPDATE SET dateCreated = ?2, dateModified = ?3, folderId = ?4, mood = ?5, record = ?6")
      .bind(1, entry.id)
      .bind(2, entry.dateCreated)
      .bind(3, entry.dateModified)
      .bindOptional(4, entry.folderId)
      .bindOptional(5, entry.mood)
      .bind(6, writeJson(toJson(entry)))
      .run();
  db.prepare("DELETE FROM entry_tags WHERE entryId = ?1").bind(1, entry.id).run();
  for (const std::string& tag : entry.tags) {
    db.prepare("INSERT OR IGNORE INTO entry_tags (tagId, entryId) VALUES (?1, ?2)").bind(1, tag).bind(2, entry.id).run();
  }
}

// A cascade's change to a stored entry: the record again, and the folderId column (its only
// indexed field a cascade changes). The other indexes and the tags index stay as they are.
void rewriteEntry(SqliteConnection& db, const Entry& entry) {
  db.prepare("UPDATE entries SET folderId = ?2, record = ?3 WHERE id = ?1")
      .bind(1, entry.id)
      .bindOptional(2, entry.folderId)
      .bind(3, writeJson(toJson(entry)))
      .run();
}

std::optional<Entry> readEntry(SqliteConnection& db, const std::string& id) {
  Statement statement = db.prepare("SELECT record FROM entries WHERE id = ?1");
  statement.bind(1, id);
  if (!statement.step()) return std::nullopt;
  return parseEntry(statement.text(0));
}

// The entries a query selects, read whole before any of them is changed.
std::vector<Entry> readEntries(SqliteConnection& db, const std::string& sql, const std::string& key) {
  Statement statement = db.prepare(sql);
  statement.bind(1, key);
  std::vector<Entry> entries;
  while (statement.step()) entries.push_back(parseEntry(statement.text(0)));
  return entries;
}

// Hands `column` of every entry the filter keeps to visit, in getEntries order.
void forEachEntryRecord(SqliteConnection& db, const EntryFilter& filter,
                        const std::function<void(std::string_view)>& visit, const char* column) {
  std::vector<std::variant<std::string, std::int64_t>> values;
  const auto parameter = [&](auto value) {
    values.emplace_back(std::move(value));
    return "?" + std::to_string(values.size());
  };
  std::vector<std::string> conditions;
  std::string order = kNewestFirst;
  if (given(filter.mood)) {
    conditions.push_back("mood = " + parameter(*filter.mood));
    order = " ORDER BY id DESC";
  } else if (given(filter.folderId)) {
    conditions.push_back("folderId = " + parameter(*filter.folderId));
    order = " ORDER BY id DESC";
  }
  if (given(filter.query)) {
    const std::string needle = parameter(toLowerDefault(*filter.query));
    conditions.push_back("(brivane_lower_contains(json_extract(record, '$.title'), " + needle +
                         ") OR brivane_lower_contains(json_extract(record, '$.content'), " + needle + "))");
  }
  for (const std::string& tag : filter.tags) {
    conditions.push_back("id IN (SELECT entryId FROM entry_tags WHERE tagId = " + parameter(tag) + ")");
  }
  if (filter.dateFrom) conditions.push_back("dateCreated >= " + parameter(*filter.dateFrom));
  if (filter.dateTo) conditions.push_back("dateCreated <= " + parameter(*filter.dateTo));

  std::string sql = std::string("SELECT ") + column + " FROM entries";
  for (std::size_t i = 0; i < conditions.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
  sql += order;

  Statement statement = db.prepare(sql);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::visit([&](const auto& value) { statement.bind(static_cast<int>(i + 1), value); }, values[i]);
  }
  while (statement.step()) visit(statement.text(0));
}

std::vector<Entry> selectEntries(SqliteConnection& db, const EntryFilter& filter) {
  std::vector<Entry> entries;
  forEachEntryRecord(db, filter, [&](std::string_view record) { entries.push_back(parseEntry(record)); });
  return entries;
}

// The JSON array of `column` over the entries the filter keeps. The records first, then one
// allocation for the whole array: growing a string of many megabytes step by step costs far more
// (fresh pages at every doubling) than the copies.
std::string entriesJsonArray(SqliteConnection& db, const EntryFilter& filter, const char* column) {
  std::vector<std::string> records;
  std::size_t size = 2;
  forEachEntryRecord(
      db, filter,
      [&](std::string_view record) {
        records.emplace_back(record);
        size += record.size() + 1;
      },
      column);
  std::string json;
  json.reserve(size);
  json += '[';
  for (const std::string& record : records) {
    if (json.size() > 1) json += ',';
    json += record;
  }
  json += ']';
  return json;
}

// The head of the list of summaries the opening asks for: a prefix of the whole list.
std::string summariesHeadJson(SqliteConnection& db, const WorkspaceOpening& opening) {
  Statement rows = db.prepare(std::string("SELECT ") + kSummaryColumn + ", dateCreated FROM entries" + kNewestFirst);
  std::string json = "[";
  for (std::int64_t count = 0; rows.step() && (count < opening.atLeast || rows.integer(1) >= opening.since); ++count) {
    if (count > 0) json += ',';
    json += rows.text(0);
  }
  return json + "]";
}

void applyEntryChanges(SqliteConnection& db, Entry& entry, const EntryChanges& changes) {
  if (changes.title) entry.title = *changes.title;
  if (changes.content) entry.content = *changes.content;
  if (changes.folderId) {
    const std::optional<std::string>& folder = *changes.folderId;
    if (!folder || folder == entry.folderId || rowExists(db, "folders", *folder)) {
      entry.folderId = folder;
    }
  }
  if (changes.tags) {
    std::vector<std::string> tags;
    for (const std::string& tag : *changes.tags) {
      if (holds(entry.tags, tag) || rowExists(db, "tags", tag)) tags.push_back(tag);
    }
    entry.tags = std::move(tags);
  }
  if (changes.mood) entry.mood = *changes.mood;
}

// Deletes the entry, its photos, its tag keys and its sync bookkeeping; true when it was stored.
bool removeEntry(SqliteConnection& db, const std::string& id) {
  db.prepare("DELETE FROM photos WHERE entryId = ?1").bind(1, id).run();
  db.prepare("DELETE FROM entry_tags WHERE entryId = ?1").bind(1, id).run();
  db.prepare("DELETE FROM entries WHERE id = ?1").bind(1, id).run();
  const bool removed = sqlite3_changes(db.handle()) > 0;
  db.prepare("DELETE FROM sync_entries WHERE id = ?1").bind(1, id).run();
  return removed;
}

// A text holding a NUL character is cut there by json_extract: such a record is never untouched.
// The store writes records compactly, so an empty text reads `"content":""`: that cheap search
// comes first and spares parsing every record at each opening and sync run.
const char* const kUntouchedEntry =
    "(folderId IS NULL AND mood IS NULL AND instr(record, '\"content\":\"\"') > 0 AND instr(record, '\\u0000') = 0 "
    "AND json_extract(record, '$.title') = '' AND json_extract(record, '$.content') = '' "
    "AND COALESCE(json_array_length(record, '$.tags'), 0) = 0 "
    "AND COALESCE(json_array_length(record, '$.photoIds'), 0) = 0)";

bool removeIfUntouched(SqliteConnection& db, const std::string& id) {
  Statement untouched = db.prepare(std::string("SELECT 1 FROM entries WHERE id = ?1 AND ") + kUntouchedEntry);
  untouched.bind(1, id);
  if (!untouched.step()) return false;
  db.prepare("INSERT OR IGNORE INTO deleted_entries (id, remoteTag) SELECT id, remoteTag FROM sync_entries WHERE id = ?1")
      .bind(1, id)
      .run();
  return removeEntry(db, id);
}

std::vector<std::string> untouchedEntryIds(SqliteConnection& db) {
  Statement rows = db.prepare(std::string("SELECT id FROM entries WHERE ") + kUntouchedEntry);
  std::vector<std::string> ids;
  while (rows.step()) ids.emplace_back(rows.text(0));
  return ids;
}

// An entry changed without a new dateModified: the next sync run sends it again.
void markChangedHere(SqliteConnection& db, const std::string& entryId) {
  db.prepare("UPDATE sync_entries SET changedHere = 1 WHERE id = ?1").bind(1, entryId).run();
}

// Rewrites each entry the query selects with `change` applied; every entry it changed is told to
// the listeners and sent again by the next sync run.
void changeEntries(SqliteConnection& db, const std::string& sql, const std::string& key,
                   const std::function<bool(Entry&)>& apply, JournalChange& change) {
  for (Entry& entry : readEntries(db, sql, key)) {
    if (!apply(entry)) continue;
    putEntry(db, entry);
    markChangedHere(db, entry.id);
    change.savedEntries.push_back(std::move(entry));
  }
}

}  // namespace brivane::store
