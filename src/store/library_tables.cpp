/*
 * Reads and writes the folders and tags tables, and keeps two side tables keyed by kind and id:
 * library_versions, which holds a row only for a version above 0, and library_deletions, which
 * records deleted ids. readLibraryState joins the stored folders and tags with their versions and
 * the deletions into one LibraryState, and tagTakingOver walks that state's merges. removeFolder
 * and removeTag first rewrite the entries that point at the record through changeEntries, then
 * delete the row and drop its version.
 */
#include "store/library_tables.hpp"

#include <map>

#include <sqlite3.h>

#include "common/json_text.hpp"
#include "store/entry_table.hpp"
#include "store/sqlite_connection.hpp"

namespace brivane::store {
namespace {

// A folder's or tag's unknown fields are kept as JSON text, NULL when there are none.
UnknownFields unknownFieldsColumn(const Statement& row, int column) {
  // A NULL column means no unknown fields; any other text is parsed, so the column must hold JSON
  // text.
  if (row.isNull(column)) return nullptr;
  return UnknownFields::parse(row.text(column));
}

// Only an object is written; a null value (no unknown fields) stores NULL, which
// unknownFieldsColumn reads back as none.
std::optional<std::string> unknownFieldsText(const UnknownFields& unknown) {
  if (!unknown.is_object()) return std::nullopt;
  return writeJson(unknown);
}

// Loads every version of one kind at once into a map by id, so readLibraryState needs no query per
// record; an id with no row is absent and counts as version 0.
std::map<std::string, std::int64_t> libraryVersions(SqliteConnection& db, const char* kind) {
  Statement statement = db.prepare("SELECT id, version FROM library_versions WHERE kind = ?1");
  statement.bind(1, std::string(kind));
  std::map<std::string, std::int64_t> versions;
  while (statement.step()) versions.emplace(statement.text(0), statement.integer(1));
  return versions;
}

}  // namespace

// clause: " ORDER BY …", or " WHERE id = ?1" with key.
std::vector<Folder> selectFolders(SqliteConnection& db, const std::string& clause, const std::string& key) {
  // clause is appended to the SQL as it stands, so callers pass one of the header's clause
  // constants; the column order here is the order the reads below use by position.
  Statement statement = db.prepare("SELECT id, name, color, createdAt, unknownFields FROM folders" + clause);
  // With an empty key nothing is bound; SQLite reads an unbound ?1 as NULL, which equals no id.
  if (!key.empty()) statement.bind(1, key);
  std::vector<Folder> folders;
  while (statement.step()) {
    folders.push_back(Folder{.id = std::string(statement.text(0)),
                             .name = std::string(statement.text(1)),
                             .color = std::string(statement.text(2)),
                             .createdAt = statement.integer(3),
                             .unknownFields = unknownFieldsColumn(statement, 4)});
  }
  return folders;
}

// As selectFolders, for tags: the clause is appended as given, key is bound only when not empty,
// and column 2 holds the unknown fields.
std::vector<Tag> selectTags(SqliteConnection& db, const std::string& clause, const std::string& key) {
  Statement statement = db.prepare("SELECT id, name, unknownFields FROM tags" + clause);
  if (!key.empty()) statement.bind(1, key);
  std::vector<Tag> tags;
  while (statement.step()) {
    tags.push_back(Tag{.id = std::string(statement.text(0)),
                       .name = std::string(statement.text(1)),
                       .unknownFields = unknownFieldsColumn(statement, 2)});
  }
  return tags;
}

// INSERT OR REPLACE adds a new folder or overwrites the row with the same id; library_versions is
// not touched here.
void insertFolder(SqliteConnection& db, const Folder& folder) {
  db.prepare("INSERT OR REPLACE INTO folders (id, name, color, createdAt, unknownFields) VALUES (?1, ?2, ?3, ?4, ?5)")
      .bind(1, folder.id)
      .bind(2, folder.name)
      .bind(3, folder.color)
      .bind(4, folder.createdAt)
      .bindOptional(5, unknownFieldsText(folder.unknownFields))
      .run();
}

// The same replace-by-id write for tags; the version is left to setLibraryVersion or
// raiseVersionIfChanged.
void insertTag(SqliteConnection& db, const Tag& tag) {
  db.prepare("INSERT OR REPLACE INTO tags (id, name, unknownFields) VALUES (?1, ?2, ?3)")
      .bind(1, tag.id)
      .bind(2, tag.name)
      .bindOptional(3, unknownFieldsText(tag.unknownFields))
      .run();
}


// No row means version 0, the version a record is made at; setLibraryVersion stores no row for 0,
// so the two agree.
std::int64_t libraryVersion(SqliteConnection& db, const char* kind, const std::string& id) {
  Statement statement = db.prepare("SELECT version FROM library_versions WHERE kind = ?1 AND id = ?2");
  statement.bind(1, std::string(kind)).bind(2, id);
  return statement.step() ? statement.integer(0) : 0;
}

void setLibraryVersion(SqliteConnection& db, const char* kind, const std::string& id, std::int64_t version) {
  // Deleting first means the insert below never meets an older row for the same kind and id.
  db.prepare("DELETE FROM library_versions WHERE kind = ?1 AND id = ?2").bind(1, std::string(kind)).bind(2, id).run();
  // Version 0 is kept as no row at all; removeFolder and removeTag pass 0 so their row goes away.
  if (version == 0) return;
  db.prepare("INSERT INTO library_versions (kind, id, version) VALUES (?1, ?2, ?3)")
      .bind(1, std::string(kind))
      .bind(2, id)
      .bind(3, version)
      .run();
}

void recordLibraryDeletion(SqliteConnection& db, const char* kind, const std::string& id,
                           const std::optional<std::string>& mergedInto) {
  // OR IGNORE skips the insert on a constraint conflict, so a row already stored under the table's
  // key stays as it was, its mergedInto included.
  db.prepare("INSERT OR IGNORE INTO library_deletions (kind, id, mergedInto) VALUES (?1, ?2, ?3)")
      .bind(1, std::string(kind))
      .bind(2, id)
      .bindOptional(3, mergedInto)
      .run();
}

// The deletions part of the library state.
LibraryState readLibraryDeletions(SqliteConnection& db) {
  // Only the three deletion sets and mergedTags are filled; folders and tags stay empty for
  // readLibraryState to add.
  LibraryState state;
  Statement statement = db.prepare("SELECT kind, id, mergedInto FROM library_deletions");
  while (statement.step()) {
    const std::string_view kind = statement.text(0);
    std::string id(statement.text(1));
    // A row of any other kind is skipped.
    if (kind == kFolderKind) state.deletedFolders.insert(id);
    if (kind == kPhotoKind) state.deletedPhotos.insert(id);
    if (kind == kTagKind) {
      // A merged tag goes into mergedTags as well as deletedTags; a plain deletion has NULL there
      // and goes into deletedTags only.
      if (!statement.isNull(2)) state.mergedTags.emplace(id, statement.text(2));
      state.deletedTags.insert(std::move(id));
    }
  }
  return state;
}

LibraryState readLibraryState(SqliteConnection& db) {
  // Starts from the deletions, then adds each stored folder and tag with its version, 0 when
  // library_versions has no row for it.
  LibraryState state = readLibraryDeletions(db);
  const auto folderVersions = libraryVersions(db, kFolderKind);
  for (Folder& folder : selectFolders(db, kById)) {
    const auto version = folderVersions.find(folder.id);
    // The id is copied before the folder is moved into the Versioned value, so the map key is
    // never read from a moved-from record.
    const std::string id = folder.id;
    state.folders.emplace(id, Versioned<Folder>{std::move(folder), version == folderVersions.end() ? 0 : version->second});
  }
  const auto tagVersions = libraryVersions(db, kTagKind);
  for (Tag& tag : selectTags(db, kById)) {
    const auto version = tagVersions.find(tag.id);
    const std::string id = tag.id;
    state.tags.emplace(id, Versioned<Tag>{std::move(tag), version == tagVersions.end() ? 0 : version->second});
  }
  return state;
}

// The tag that carries a deleted tag's entries now: the end of its chain of merges, when that tag
// is not deleted itself. A chain that loops (a damaged file) ends nowhere.
std::optional<std::string> tagTakingOver(const LibraryState& state, const std::string& id) {
  // An id that is not deleted comes back as it is, since the loop never runs.
  std::string at = id;
  // The walk follows at most mergedTags.size() + 1 links and stops at the first tag not deleted.
  // Example: mergedTags {a→b, b→c} and deletedTags {a, b}: a → b → c, and c is returned. With a→b
  // and b→a the bound runs out on a deleted id.
  for (std::size_t step = 0; step <= state.mergedTags.size() && state.deletedTags.count(at); ++step) {
    const auto next = state.mergedTags.find(at);
    // A tag deleted without being merged has no successor.
    if (next == state.mergedTags.end()) return std::nullopt;
    at = next->second;
  }
  // Reached with a deleted id only when the step bound ran out, i.e. the chain loops.
  if (state.deletedTags.count(at)) return std::nullopt;
  return at;
}

// Unfiles the folder's entries and deletes the folder; true when the folder was stored.
bool removeFolder(SqliteConnection& db, const std::string& id, JournalChange& change) {
  // Every entry filed under the folder is rewritten with no folder through changeEntries, which
  // also receives the caller's change, before the folder row is deleted.
  changeEntries(db, "SELECT record FROM entries WHERE folderId = ?1", id,
                [](Entry& entry) {
                  entry.folderId.reset();
                  return true;
                }, change);
  db.prepare("DELETE FROM folders WHERE id = ?1").bind(1, id).run();
  // sqlite3_changes counts the rows of the connection's last statement, so it is read right after
  // the DELETE and before setLibraryVersion runs its own statements.
  const bool removed = sqlite3_changes(db.handle()) > 0;
  setLibraryVersion(db, kFolderKind, id, 0);
  return removed;
}

// Gives the tag's entries `into` in its place (none: takes it from them) and deletes the tag; true
// when the tag was stored.
bool removeTag(SqliteConnection& db, const std::string& id, const std::optional<std::string>& into,
               JournalChange& change) {
  // The tags index holds every entry that carries the tag.
  changeEntries(db, "SELECT record FROM entries WHERE id IN (SELECT entryId FROM entry_tags WHERE tagId = ?1)", id,
                [&](Entry& entry) {
                  // Rebuilds the list in its order: the removed id becomes into or disappears, and
                  // a tag is added only when holds does not find it among those kept so far.
                  // Example: tags [x, t, y] with t merged into x gives [x, y].
                  std::vector<std::string> tags;
                  for (const std::string& tag : entry.tags) {
                    // With no target the removed id becomes an empty text, which the next line
                    // drops.
                    const std::string kept = tag == id ? into.value_or("") : tag;
                    if (!kept.empty() && !holds(tags, kept)) tags.push_back(kept);
                  }
                  entry.tags = std::move(tags);
                  return true;
                }, change);
  db.prepare("DELETE FROM tags WHERE id = ?1").bind(1, id).run();
  // Read right after the DELETE, before setLibraryVersion's statements, as in removeFolder.
  const bool removed = sqlite3_changes(db.handle()) > 0;
  setLibraryVersion(db, kTagKind, id, 0);
  return removed;
}

}  // namespace brivane::store
