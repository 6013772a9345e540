#include "store/journal_schema.hpp"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "common/lower_case.hpp"
#include "store/utf16_order.hpp"

namespace brivane::store {
namespace {

// Tables entries, folders, tags, photos and settings. Text keys sort in UTF-16 order; every
// secondary index ends with the primary key, so that equal keys come in primary-key order and a
// reversed walk flips both. An absent folderId or mood has no key in its (partial) index. The
// multi-valued tags index is the table entry_tags: one key per distinct tag of an entry.
constexpr const char* kSchema = R"sql(
CREATE TABLE entries (
  id TEXT NOT NULL PRIMARY KEY COLLATE utf16order,
  dateCreated INTEGER NOT NULL,
  dateModified INTEGER NOT NULL,
  folderId TEXT COLLATE utf16order,
  mood TEXT COLLATE utf16order,
  record TEXT NOT NULL
);
CREATE INDEX entries_dateCreated ON entries (dateCreated, id);
CREATE INDEX entries_dateModified ON entries (dateModified, id);
CREATE INDEX entries_folderId ON entries (folderId, id) WHERE folderId IS NOT NULL;
CREATE INDEX entries_mood ON entries (mood, id) WHERE mood IS NOT NULL;
CREATE TABLE entry_tags (
  tagId TEXT NOT NULL COLLATE utf16order,
  entryId TEXT NOT NULL COLLATE utf16order,
  PRIMARY KEY (tagId, entryId)
) WITHOUT ROWID;
CREATE INDEX entry_tags_entryId ON entry_tags (entryId);
CREATE TABLE folders (
  id TEXT NOT NULL PRIMARY KEY COLLATE utf16order,
  name TEXT NOT NULL COLLATE utf16order,
  color TEXT NOT NULL,
  createdAt INTEGER NOT NULL
);
CREATE INDEX folders_name ON folders (name, id);
CREATE TABLE tags (
  id TEXT NOT NULL PRIMARY KEY COLLATE utf16order,
  name TEXT NOT NULL COLLATE utf16order
);
CREATE INDEX tags_name ON tags (name, id);
CREATE TABLE photos (
  id TEXT NOT NULL PRIMARY KEY COLLATE utf16order,
  entryId TEXT NOT NULL COLLATE utf16order,
  filename TEXT NOT NULL,
  mimeType TEXT NOT NULL,
  size INTEGER NOT NULL,
  addedAt INTEGER NOT NULL,
  blob BLOB NOT NULL,
  thumbnailBlob BLOB NOT NULL
);
CREATE INDEX photos_entryId ON photos (entryId, id);
CREATE INDEX photos_addedAt ON photos (addedAt, id);
CREATE TABLE settings (
  id INTEGER NOT NULL PRIMARY KEY,
  record TEXT NOT NULL
);
)sql";

// The sync's bookkeeping, beside the journal so that a change and its bookkeeping commit together.
// Created on every opening, so that a journal written before them gains them.
// deleted_entries: ids deleted here and not yet reported to the server, with the version of the
// entry's file the last exchange saw (NULL: never exchanged). sync_entries: per entry,
// what the last exchange with the server saw (the file's ETag, or its getlastmodified text when
// the server gives no ETag; and the entry's dateModified; changedHere: changed here since then
// without a new dateModified). sync_values: the engine's own values. library_versions: the version
// of each folder and tag changed since it was made (none: version 0; see library_state.hpp).
// library_deletions: the folders, tags and photos deleted, here or on another device, kept for
// good (mergedInto: the tag that took a merged tag's entries).
constexpr const char* kSyncSchema = R"sql(
CREATE TABLE IF NOT EXISTS deleted_entries (
  id TEXT NOT NULL PRIMARY KEY,
  remoteTag TEXT
);
CREATE TABLE IF NOT EXISTS sync_entries (
  id TEXT NOT NULL PRIMARY KEY,
  remoteTag TEXT NOT NULL,
  dateModified INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sync_values (
  name TEXT NOT NULL PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS library_versions (
  kind TEXT NOT NULL,
  id TEXT NOT NULL,
  version INTEGER NOT NULL,
  PRIMARY KEY (kind, id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS library_deletions (
  kind TEXT NOT NULL,
  id TEXT NOT NULL,
  mergedInto TEXT,
  PRIMARY KEY (kind, id)
) WITHOUT ROWID;
)sql";

// Columns added on opening when missing, so that a journal written before gains them and an
// earlier program still opens the file: folders and tags keep the fields this version does not
// know (JSON text, NULL when none; an earlier program leaves it NULL, as it always dropped those
// fields), sync_entries the changedHere mark and deleted_entries the version a deletion was made of.
bool hasColumn(SqliteConnection& connection, const std::string& table, const char* column) {
  Statement statement = connection.prepare("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
  statement.bind(1, table).bind(2, column);
  return statement.step();
}

void addColumn(SqliteConnection& connection, const std::string& table, const char* column, const std::string& type) {
  if (!hasColumn(connection, table, column)) {
    connection.exec(("ALTER TABLE " + table + " ADD COLUMN " + column + " " + type).c_str());
  }
}

void addMissingColumns(SqliteConnection& connection) {
  for (const std::string table : {"folders", "tags"}) addColumn(connection, table, "unknownFields", "TEXT");
  addColumn(connection, "sync_entries", "changedHere", "INTEGER NOT NULL DEFAULT 0");
  addColumn(connection, "deleted_entries", "remoteTag", "TEXT");
}

// brivane_lower_contains(text, loweredNeedle): the getEntries query filter's test.
void lowerContains(sqlite3_context* context, int, sqlite3_value** arguments) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
  const auto* needle = reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]));
  if (!text || !needle) {
    sqlite3_result_int(context, 0);
    return;
  }
  const std::string lowered = toLowerDefault(std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(arguments[0]))));
  sqlite3_result_int(context, lowered.find(needle) != std::string::npos);
}

int schemaVersion(SqliteConnection& connection) {
  Statement statement = connection.prepare("PRAGMA user_version");
  statement.step();
  return static_cast<int>(statement.integer(0));
}

}  // namespace

void prepareJournalConnection(SqliteConnection& connection) {
  registerUtf16Collation(connection.handle());
  connection.check(sqlite3_create_function_v2(connection.handle(), "brivane_lower_contains", 2,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, lowerContains, nullptr,
                                              nullptr, nullptr),
                   "registering brivane_lower_contains");
  connection.check(sqlite3_busy_timeout(connection.handle(), 10000), "setting the busy timeout");
  // Entries of a few kilobytes: 8 KiB pages hold several (4 KiB pages, one each). Takes effect
  // only on a new file, before the write-ahead log is on.
  connection.exec("PRAGMA page_size = 8192");
  // Reads copy pages through read calls rather than mapping the file (SQLite's default): every
  // mapped page a read touched counts in the program's memory, up to the whole journal with its
  // pictures after an export, while read calls leave them to the system's file cache.
  connection.exec("PRAGMA mmap_size = 0");
  connection.exec("PRAGMA journal_mode = WAL");
  connection.exec("PRAGMA synchronous = FULL");

  Transaction transaction(connection);
  const int version = schemaVersion(connection);
  if (version == 0) {
    connection.exec(kSchema);
    connection.exec(("PRAGMA user_version = " + std::to_string(kJournalSchemaVersion)).c_str());
  } else if (version != kJournalSchemaVersion) {
    throw std::runtime_error("journal database: schema version " + std::to_string(version) +
                             " is not known to this program (it knows version " +
                             std::to_string(kJournalSchemaVersion) + ")");
  }
  connection.exec(kSyncSchema);
  addMissingColumns(connection);
  transaction.commit();
}

}  // namespace brivane::store
