#include "store/journal_database.hpp"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <variant>

#include <sqlite3.h>

#include "common/json_text.hpp"
#include "common/lower_case.hpp"
#include "store/journal_schema.hpp"
#include "store/local_day_range.hpp"
#include "store/record_json.hpp"
#include "store/sqlite_connection.hpp"
#include "store/system_language.hpp"

namespace brivane::store {
namespace {

constexpr const char* kPhotoRecordColumns = "id, entryId, filename, mimeType, size, addedAt";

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

bool given(const std::optional<std::string>& text) { return text && !text->empty(); }

// The stored record of an entry, and its summary for the screen's lists: the id and the creation
// time are all a list needs to order, count and mark entries; the shown entry is read on its own.
constexpr const char* kRecordColumn = "record";
constexpr const char* kSummaryColumn = "json_object('id', id, 'dateCreated', dateCreated)";
// The journal's own order: newest first, equal times by descending id.
constexpr const char* kNewestFirst = " ORDER BY dateCreated DESC, id DESC";
constexpr const char* kFoldersAndTagsByName = " ORDER BY name, id";
constexpr const char* kById = " ORDER BY id";
constexpr const char* kWhereId = " WHERE id = ?1";

// Hands `column` of every entry the filter keeps to visit, in getEntries order.
void forEachEntryRecord(SqliteConnection& db, const EntryFilter& filter,
                        const std::function<void(std::string_view)>& visit, const char* column = kRecordColumn) {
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

Photo photoFromRow(const Statement& row, bool withPictures) {
  Photo photo;
  photo.id = row.text(0);
  photo.entryId = row.text(1);
  photo.filename = row.text(2);
  photo.mimeType = row.text(3);
  photo.size = row.integer(4);
  photo.addedAt = row.integer(5);
  if (withPictures) {
    photo.blob = row.blob(6);
    photo.thumbnailBlob = row.blob(7);
  }
  return photo;
}

std::string photoColumns(bool withPictures) {
  return std::string(kPhotoRecordColumns) + (withPictures ? ", blob, thumbnailBlob" : "");
}

// A folder's or tag's unknown fields are kept as JSON text, NULL when there are none.
UnknownFields unknownFieldsColumn(const Statement& row, int column) {
  if (row.isNull(column)) return nullptr;
  return UnknownFields::parse(row.text(column));
}

std::optional<std::string> unknownFieldsText(const UnknownFields& unknown) {
  if (!unknown.is_object()) return std::nullopt;
  return writeJson(unknown);
}

// clause: " ORDER BY …", or " WHERE id = ?1" with key.
std::vector<Folder> selectFolders(SqliteConnection& db, const std::string& clause, const std::string& key = {}) {
  Statement statement = db.prepare("SELECT id, name, color, createdAt, unknownFields FROM folders" + clause);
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

std::vector<Tag> selectTags(SqliteConnection& db, const std::string& clause, const std::string& key = {}) {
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

std::optional<Settings> readSettings(SqliteConnection& db) {
  Statement statement = db.prepare("SELECT record FROM settings WHERE id = 1");
  if (!statement.step()) return std::nullopt;
  return settingsFromJson(Json::parse(statement.text(0)));
}

std::int64_t countSettings(SqliteConnection& db) {
  Statement statement = db.prepare("SELECT count(*) FROM settings");
  statement.step();
  return statement.integer(0);
}

std::optional<std::string> readPhotoOwner(SqliteConnection& db, const std::string& photoId) {
  Statement statement = db.prepare("SELECT entryId FROM photos WHERE id = ?1");
  statement.bind(1, photoId);
  if (!statement.step()) return std::nullopt;
  return std::string(statement.text(0));
}

void putPhoto(SqliteConnection& db, const Photo& photo) {
  db.prepare(
        "INSERT OR REPLACE INTO photos (id, entryId, filename, mimeType, size, addedAt, blob, thumbnailBlob) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
      .bind(1, photo.id)
      .bind(2, photo.entryId)
      .bind(3, photo.filename)
      .bind(4, photo.mimeType)
      .bind(5, photo.size)
      .bind(6, photo.addedAt)
      .bindBlob(7, photo.blob)
      .bindBlob(8, photo.thumbnailBlob)
      .run();
}

bool exists(SqliteConnection& db, const char* sql, const std::string& id) {
  Statement statement = db.prepare(sql);
  statement.bind(1, id);
  return statement.step();
}

bool holds(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void applyEntryChanges(SqliteConnection& db, Entry& entry, const EntryChanges& changes) {
  if (changes.title) entry.title = *changes.title;
  if (changes.content) entry.content = *changes.content;
  if (changes.folderId) {
    const std::optional<std::string>& folder = *changes.folderId;
    if (!folder || folder == entry.folderId || exists(db, "SELECT 1 FROM folders WHERE id = ?1", *folder)) {
      entry.folderId = folder;
    }
  }
  if (changes.tags) {
    std::vector<std::string> tags;
    for (const std::string& tag : *changes.tags) {
      if (holds(entry.tags, tag) || exists(db, "SELECT 1 FROM tags WHERE id = ?1", tag)) tags.push_back(tag);
    }
    entry.tags = std::move(tags);
  }
  if (changes.mood) entry.mood = *changes.mood;
}

void applySettingsChanges(Settings& settings, const SettingsChanges& changes) {
  if (changes.theme) settings.theme = *changes.theme;
  if (changes.language) settings.language = *changes.language;
  if (changes.autoWeather) settings.autoWeather = *changes.autoWeather;
  if (changes.autoLocation) settings.autoLocation = *changes.autoLocation;
  if (changes.encryptionEnabled) settings.encryptionEnabled = *changes.encryptionEnabled;
  if (changes.autoSync) settings.autoSync = *changes.autoSync;
  if (changes.syncProvider) settings.syncProvider = *changes.syncProvider;
  if (changes.syncConfig) settings.syncConfig = *changes.syncConfig;
}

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

void insertFolder(SqliteConnection& db, const Folder& folder) {
  db.prepare("INSERT OR REPLACE INTO folders (id, name, color, createdAt, unknownFields) VALUES (?1, ?2, ?3, ?4, ?5)")
      .bind(1, folder.id)
      .bind(2, folder.name)
      .bind(3, folder.color)
      .bind(4, folder.createdAt)
      .bindOptional(5, unknownFieldsText(folder.unknownFields))
      .run();
}

void insertTag(SqliteConnection& db, const Tag& tag) {
  db.prepare("INSERT OR REPLACE INTO tags (id, name, unknownFields) VALUES (?1, ?2, ?3)")
      .bind(1, tag.id)
      .bind(2, tag.name)
      .bindOptional(3, unknownFieldsText(tag.unknownFields))
      .run();
}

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

// The entry's stored photos that it does not list: deleted where the entry comes from.
void removeUnlistedPhotos(SqliteConnection& db, const Entry& entry) {
  const std::unordered_set<std::string> listed(entry.photoIds.begin(), entry.photoIds.end());
  std::vector<std::string> unlisted;
  {
    Statement statement = db.prepare("SELECT id FROM photos WHERE entryId = ?1");
    statement.bind(1, entry.id);
    while (statement.step()) {
      std::string id(statement.text(0));
      if (!listed.contains(id)) unlisted.push_back(std::move(id));
    }
  }
  for (const std::string& id : unlisted) db.prepare("DELETE FROM photos WHERE id = ?1").bind(1, id).run();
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

template <typename List, typename Value>
bool eraseAll(List& list, const Value& value) {
  const auto before = list.size();
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
  return list.size() != before;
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

void putSyncRecord(SqliteConnection& db, const std::string& id, const SyncRecord& record) {
  db.prepare("INSERT OR REPLACE INTO sync_entries (id, remoteTag, dateModified, changedHere) VALUES (?1, ?2, ?3, ?4)")
      .bind(1, id)
      .bind(2, record.remoteTag)
      .bind(3, record.dateModified)
      .bind(4, static_cast<std::int64_t>(record.changedHere))
      .run();
}

// An entry changed without a new dateModified: the next sync run sends it again.
void markChangedHere(SqliteConnection& db, const std::string& entryId) {
  db.prepare("UPDATE sync_entries SET changedHere = 1 WHERE id = ?1").bind(1, entryId).run();
}

bool isChangedHere(SqliteConnection& db, const std::string& entryId) {
  Statement statement = db.prepare("SELECT changedHere FROM sync_entries WHERE id = ?1");
  statement.bind(1, entryId);
  return statement.step() && statement.integer(0) != 0;
}

// The kinds of library_versions and library_deletions.
constexpr const char* kFolderKind = "folder";
constexpr const char* kTagKind = "tag";
constexpr const char* kPhotoKind = "photo";

std::map<std::string, std::int64_t> libraryVersions(SqliteConnection& db, const char* kind) {
  Statement statement = db.prepare("SELECT id, version FROM library_versions WHERE kind = ?1");
  statement.bind(1, std::string(kind));
  std::map<std::string, std::int64_t> versions;
  while (statement.step()) versions.emplace(statement.text(0), statement.integer(1));
  return versions;
}

std::int64_t libraryVersion(SqliteConnection& db, const char* kind, const std::string& id) {
  Statement statement = db.prepare("SELECT version FROM library_versions WHERE kind = ?1 AND id = ?2");
  statement.bind(1, std::string(kind)).bind(2, id);
  return statement.step() ? statement.integer(0) : 0;
}

void setLibraryVersion(SqliteConnection& db, const char* kind, const std::string& id, std::int64_t version) {
  db.prepare("DELETE FROM library_versions WHERE kind = ?1 AND id = ?2").bind(1, std::string(kind)).bind(2, id).run();
  if (version == 0) return;
  db.prepare("INSERT INTO library_versions (kind, id, version) VALUES (?1, ?2, ?3)")
      .bind(1, std::string(kind))
      .bind(2, id)
      .bind(3, version)
      .run();
}

// A change made here to a folder or tag already stored raises its version by one.
template <typename Record>
void raiseVersionIfChanged(SqliteConnection& db, const char* kind, const std::vector<Record>& stored,
                           const Record& record) {
  if (stored.empty() || stored.front() == record) return;
  setLibraryVersion(db, kind, record.id, libraryVersion(db, kind, record.id) + 1);
}

void recordLibraryDeletion(SqliteConnection& db, const char* kind, const std::string& id,
                           const std::optional<std::string>& mergedInto = std::nullopt) {
  db.prepare("INSERT OR IGNORE INTO library_deletions (kind, id, mergedInto) VALUES (?1, ?2, ?3)")
      .bind(1, std::string(kind))
      .bind(2, id)
      .bindOptional(3, mergedInto)
      .run();
}

// The deletions part of the library state.
LibraryState readLibraryDeletions(SqliteConnection& db) {
  LibraryState state;
  Statement statement = db.prepare("SELECT kind, id, mergedInto FROM library_deletions");
  while (statement.step()) {
    const std::string_view kind = statement.text(0);
    std::string id(statement.text(1));
    if (kind == kFolderKind) state.deletedFolders.insert(id);
    if (kind == kPhotoKind) state.deletedPhotos.insert(id);
    if (kind == kTagKind) {
      if (!statement.isNull(2)) state.mergedTags.emplace(id, statement.text(2));
      state.deletedTags.insert(std::move(id));
    }
  }
  return state;
}

LibraryState readLibraryState(SqliteConnection& db) {
  LibraryState state = readLibraryDeletions(db);
  const auto folderVersions = libraryVersions(db, kFolderKind);
  for (Folder& folder : selectFolders(db, kById)) {
    const auto version = folderVersions.find(folder.id);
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
  std::string at = id;
  for (std::size_t step = 0; step <= state.mergedTags.size() && state.deletedTags.count(at); ++step) {
    const auto next = state.mergedTags.find(at);
    if (next == state.mergedTags.end()) return std::nullopt;
    at = next->second;
  }
  if (state.deletedTags.count(at)) return std::nullopt;
  return at;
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

// Unfiles the folder's entries and deletes the folder; true when the folder was stored.
bool removeFolder(SqliteConnection& db, const std::string& id, JournalChange& change) {
  changeEntries(db, "SELECT record FROM entries WHERE folderId = ?1", id,
                [](Entry& entry) {
                  entry.folderId.reset();
                  return true;
                }, change);
  db.prepare("DELETE FROM folders WHERE id = ?1").bind(1, id).run();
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
                  std::vector<std::string> tags;
                  for (const std::string& tag : entry.tags) {
                    const std::string kept = tag == id ? into.value_or("") : tag;
                    if (!kept.empty() && !holds(tags, kept)) tags.push_back(kept);
                  }
                  entry.tags = std::move(tags);
                  return true;
                }, change);
  db.prepare("DELETE FROM tags WHERE id = ?1").bind(1, id).run();
  const bool removed = sqlite3_changes(db.handle()) > 0;
  setLibraryVersion(db, kTagKind, id, 0);
  return removed;
}

// Takes the photo from the entries naming it and deletes it; true when the photo was stored. A
// photo not stored here may still be named by an entry received before it.
bool removePhoto(SqliteConnection& db, const std::string& id, JournalChange& change) {
  const std::optional<std::string> owner = readPhotoOwner(db, id);
  const auto takeOut = [&](Entry& entry) { return eraseAll(entry.photoIds, id); };
  if (owner) {
    changeEntries(db, "SELECT record FROM entries WHERE id = ?1", *owner, takeOut, change);
  } else {
    changeEntries(db,
                  "SELECT record FROM entries WHERE EXISTS "
                  "(SELECT 1 FROM json_each(record, '$.photoIds') WHERE value = ?1)",
                  id, takeOut, change);
  }
  db.prepare("DELETE FROM photos WHERE id = ?1").bind(1, id).run();
  return owner.has_value();
}

// An entry received from the server without the folders, tags and photos deleted here (a merged
// tag gives its place to the tag it was merged into). True when something was taken out.
bool withoutDeleted(const LibraryState& deletions, Entry& entry) {
  const Entry received = entry;
  if (entry.folderId && deletions.deletedFolders.count(*entry.folderId)) entry.folderId.reset();
  std::vector<std::string> tags;
  for (const std::string& tag : entry.tags) {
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
  if (stored != here.end() && (stored->second.version > merged.version || stored->second == merged)) return;
  insert(db, merged.record);
  setLibraryVersion(db, kind, merged.record.id, merged.version);
}

}  // namespace

JournalDatabase::JournalDatabase(std::filesystem::path file) : file_(std::move(file)) {}

JournalDatabase::~JournalDatabase() = default;

SqliteConnection& JournalDatabase::connection() {
  if (!connection_) {
    std::filesystem::create_directories(file_.parent_path());
    auto opened = std::make_unique<SqliteConnection>(file_);
    prepareJournalConnection(*opened);
    connection_ = std::move(opened);
  }
  return *connection_;
}

template <typename Work>
auto JournalDatabase::withConnection(Work&& work) {
  const std::lock_guard lock(mutex_);
  return work(connection());
}

std::optional<Entry> JournalDatabase::getEntry(const std::string& id) {
  return withConnection([&](SqliteConnection& db) { return readEntry(db, id); });
}

std::vector<Entry> JournalDatabase::getEntries(const EntryFilter& filter) {
  return withConnection([&](SqliteConnection& db) { return selectEntries(db, filter); });
}

std::string JournalDatabase::getEntriesJson(const EntryFilter& filter) {
  return withConnection([&](SqliteConnection& db) { return entriesJsonArray(db, filter, kRecordColumn); });
}

std::string JournalDatabase::getEntrySummariesJson(const EntryFilter& filter) {
  return withConnection([&](SqliteConnection& db) { return entriesJsonArray(db, filter, kSummaryColumn); });
}

void JournalDatabase::forEachEntryText(
    const std::function<void(std::string_view id, std::string_view title, std::string_view content)>& visit) {
  withConnection([](SqliteConnection&) {});  // the file and its schema exist from here on
  SqliteConnection reader(file_);
  prepareJournalConnection(reader);
  // json_extract ends a text at its first NUL character: a record that may hold one is read whole,
  // so that the texts are the same as an edit hands over.
  Statement rows = reader.prepare(
      std::string("SELECT id, json_extract(record, '$.title'), json_extract(record, '$.content'), "
                  "CASE WHEN instr(record, '\\u0000') > 0 THEN record END FROM entries") +
      kNewestFirst);
  while (rows.step()) {
    if (rows.text(3).empty()) {
      visit(rows.text(0), rows.text(1), rows.text(2));
    } else {
      const Entry entry = parseEntry(rows.text(3));
      visit(rows.text(0), entry.title, entry.content);
    }
  }
}

std::vector<Entry> JournalDatabase::getEntriesByDate(int year, std::optional<int> month, std::optional<int> day) {
  const auto [start, end] = localDayRange(year, month, day);
  EntryFilter filter;
  filter.dateFrom = start;
  filter.dateTo = end;
  return getEntries(filter);
}

void JournalDatabase::writeStep(const std::function<JournalChange(SqliteConnection&)>& step) {
  withConnection([&](SqliteConnection& db) {
    Transaction transaction(db);
    const JournalChange change = step(db);
    transaction.commit();
    if (change.empty()) return;
    for (const ChangeListener& listener : listeners_) listener(change);
  });
}

void JournalDatabase::subscribe(ChangeListener listener) {
  // Under the store's lock, without opening the file: following the journal is no use of it.
  const std::lock_guard lock(mutex_);
  listeners_.push_back(std::move(listener));
}

void JournalDatabase::saveEntry(const Entry& entry) {
  writeStep([&](SqliteConnection& db) {
    putEntry(db, entry);
    return JournalChange{.savedEntries = {entry}, .deletedEntryIds = {}};
  });
}

std::optional<Entry> JournalDatabase::updateEntry(const std::string& id, const EntryChanges& changes,
                                                  TimeMs modifiedAt) {
  std::optional<Entry> updated;
  writeStep([&](SqliteConnection& db) {
    updated = readEntry(db, id);
    if (!updated) return JournalChange{};
    applyEntryChanges(db, *updated, changes);
    updated->dateModified = modifiedAt;
    putEntry(db, *updated);
    return JournalChange{.savedEntries = {*updated}, .deletedEntryIds = {}};
  });
  return updated;
}

void JournalDatabase::deleteEntry(const std::string& id) {
  writeStep([&](SqliteConnection& db) {
    // The version last exchanged goes with the deletion: the sync tells by it whether another
    // device edited the entry unseen by this deletion.
    db.prepare(
          "INSERT OR IGNORE INTO deleted_entries (id, remoteTag) "
          "SELECT ?1, (SELECT remoteTag FROM sync_entries WHERE id = ?1) WHERE EXISTS (SELECT 1 FROM entries WHERE id = ?1)")
        .bind(1, id)
        .run();
    removeEntry(db, id);
    return JournalChange{.savedEntries = {}, .deletedEntryIds = {id}};
  });
}

std::vector<Folder> JournalDatabase::getFolders() {
  return withConnection([&](SqliteConnection& db) { return selectFolders(db, kFoldersAndTagsByName); });
}

void JournalDatabase::saveFolder(const Folder& folder) {
  withConnection([&](SqliteConnection& db) {
    Transaction transaction(db);
    raiseVersionIfChanged(db, kFolderKind, selectFolders(db, kWhereId, folder.id), folder);
    insertFolder(db, folder);
    transaction.commit();
  });
}

void JournalDatabase::deleteFolder(const std::string& id) {
  writeStep([&](SqliteConnection& db) {
    JournalChange change;
    if (removeFolder(db, id, change)) recordLibraryDeletion(db, kFolderKind, id);
    return change;
  });
}

std::vector<Tag> JournalDatabase::getTags() {
  return withConnection([&](SqliteConnection& db) { return selectTags(db, kFoldersAndTagsByName); });
}

void JournalDatabase::saveTag(const Tag& tag) {
  withConnection([&](SqliteConnection& db) {
    Transaction transaction(db);
    raiseVersionIfChanged(db, kTagKind, selectTags(db, kWhereId, tag.id), tag);
    insertTag(db, tag);
    transaction.commit();
  });
}

void JournalDatabase::deleteTag(const std::string& id) {
  writeStep([&](SqliteConnection& db) {
    JournalChange change;
    if (removeTag(db, id, std::nullopt, change)) recordLibraryDeletion(db, kTagKind, id);
    return change;
  });
}

std::optional<Photo> JournalDatabase::getPhoto(const std::string& id, bool withPictures) {
  return withConnection([&](SqliteConnection& db) -> std::optional<Photo> {
    Statement statement = db.prepare("SELECT " + photoColumns(withPictures) + " FROM photos WHERE id = ?1");
    statement.bind(1, id);
    if (!statement.step()) return std::nullopt;
    return photoFromRow(statement, withPictures);
  });
}

std::vector<Photo> JournalDatabase::getPhotosByEntry(const std::string& entryId, bool withPictures) {
  return withConnection([&](SqliteConnection& db) {
    Statement statement =
        db.prepare("SELECT " + photoColumns(withPictures) + " FROM photos WHERE entryId = ?1 ORDER BY id");
    statement.bind(1, entryId);
    std::vector<Photo> photos;
    while (statement.step()) photos.push_back(photoFromRow(statement, withPictures));
    return photos;
  });
}

std::vector<Photo> JournalDatabase::getPhotoRecords() {
  return withConnection([&](SqliteConnection& db) {
    Statement statement = db.prepare("SELECT " + photoColumns(false) + " FROM photos ORDER BY entryId, id");
    std::vector<Photo> photos;
    while (statement.step()) photos.push_back(photoFromRow(statement, false));
    return photos;
  });
}

std::optional<std::string> JournalDatabase::getPhotoPicture(const std::string& id, PhotoPicture picture) {
  return withConnection([&](SqliteConnection& db) -> std::optional<std::string> {
    Statement statement = db.prepare(picture == PhotoPicture::Full ? "SELECT blob FROM photos WHERE id = ?1"
                                                                   : "SELECT thumbnailBlob FROM photos WHERE id = ?1");
    statement.bind(1, id);
    if (!statement.step()) return std::nullopt;
    return statement.blob(0);
  });
}

void JournalDatabase::savePhoto(const Photo& photo) {
  withConnection([&](SqliteConnection& db) { putPhoto(db, photo); });
}

bool JournalDatabase::addPhoto(const Photo& photo) {
  bool added = false;
  writeStep([&](SqliteConnection& db) {
    JournalChange change;
    std::optional<Entry> entry = readEntry(db, photo.entryId);
    if (!entry) return change;  // the entry went meanwhile: no photo without its entry
    putPhoto(db, photo);
    entry->photoIds.push_back(photo.id);
    rewriteEntry(db, *entry);
    markChangedHere(db, entry->id);
    change.savedEntries.push_back(std::move(*entry));
    added = true;
    return change;
  });
  return added;
}

void JournalDatabase::deletePhoto(const std::string& id) {
  writeStep([&](SqliteConnection& db) {
    JournalChange change;
    if (!readPhotoOwner(db, id)) return change;  // unknown photo: nothing changes
    removePhoto(db, id, change);
    recordLibraryDeletion(db, kPhotoKind, id);
    return change;
  });
}

Settings JournalDatabase::getSettings() {
  return withConnection([&](SqliteConnection& db) { return readSettings(db).value_or(Settings{}); });
}

void JournalDatabase::saveSettings(const SettingsChanges& changes) {
  withConnection([&](SqliteConnection& db) {
    Transaction transaction(db);
    std::optional<Settings> settings = readSettings(db);
    if (!settings) return;  // no row 1: nothing is written
    applySettingsChanges(*settings, changes);
    db.prepare("UPDATE settings SET record = ?1 WHERE id = 1").bind(1, writeJson(toJson(*settings))).run();
    transaction.commit();
  });
}

void JournalDatabase::seedSettings() {
  const std::string language = seedLanguageFor(preferredLanguageTag());
  withConnection([&](SqliteConnection& db) {
    Transaction transaction(db);
    if (countSettings(db) > 0) return;
    Settings seeded;
    seeded.id = 1;
    seeded.language = language;
    // A plain INSERT: a row 1 that appeared meanwhile makes it fail rather than be replaced.
    db.prepare("INSERT INTO settings (id, record) VALUES (1, ?1)").bind(1, writeJson(toJson(seeded))).run();
    transaction.commit();
  });
}

WorkspaceStart JournalDatabase::openWorkspace(const WorkspaceOpening& opening) {
  seedSettings();
  return withConnection([&](SqliteConnection& db) {
    Transaction snapshot(db, Transaction::Kind::Read);
    WorkspaceStart start;
    start.settings = readSettings(db).value_or(Settings{});
    start.folders = selectFolders(db, kFoldersAndTagsByName);
    start.tags = selectTags(db, kFoldersAndTagsByName);
    start.headSummariesJson = summariesHeadJson(db, opening);
    Statement first = db.prepare(std::string("SELECT record FROM entries") + kNewestFirst + " LIMIT 1");
    if (first.step()) start.firstEntry = parseEntry(first.text(0));
    snapshot.commit();
    return start;
  });
}

ExportData JournalDatabase::exportAll() {
  return withConnection([&](SqliteConnection& db) {
    Transaction snapshot(db, Transaction::Kind::Read);
    ExportData data;
    Statement entries = db.prepare("SELECT record FROM entries ORDER BY id");
    while (entries.step()) data.entries.push_back(parseEntry(entries.text(0)));
    data.folders = selectFolders(db, kById);
    data.tags = selectTags(db, kById);
    snapshot.commit();
    return data;
  });
}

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

void JournalDatabase::compact() {
  withConnection([&](SqliteConnection& db) {
    db.exec("VACUUM");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  });
}

std::vector<std::string> JournalDatabase::pendingDeletions() {
  return withConnection([&](SqliteConnection& db) {
    Statement statement = db.prepare("SELECT id FROM deleted_entries ORDER BY rowid");
    std::vector<std::string> ids;
    while (statement.step()) ids.emplace_back(statement.text(0));
    return ids;
  });
}

std::map<std::string, std::string> JournalDatabase::pendingDeletionVersions() {
  return withConnection([&](SqliteConnection& db) {
    Statement statement = db.prepare("SELECT id, remoteTag FROM deleted_entries WHERE remoteTag IS NOT NULL");
    std::map<std::string, std::string> versions;
    while (statement.step()) versions.emplace(statement.text(0), statement.text(1));
    return versions;
  });
}

void JournalDatabase::recordDeletion(const std::string& id) {
  withConnection([&](SqliteConnection& db) {
    db.prepare("INSERT OR IGNORE INTO deleted_entries (id) VALUES (?1)").bind(1, id).run();
  });
}

void JournalDatabase::forgetDeletions(const std::vector<std::string>& ids) {
  withConnection([&](SqliteConnection& db) {
    Transaction transaction(db);
    for (const std::string& id : ids) {
      db.prepare("DELETE FROM deleted_entries WHERE id = ?1").bind(1, id).run();
      db.prepare("DELETE FROM sync_entries WHERE id = ?1").bind(1, id).run();
    }
    transaction.commit();
  });
}

std::map<std::string, SyncRecord> JournalDatabase::syncRecords() {
  return withConnection([&](SqliteConnection& db) {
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

void JournalDatabase::setSyncRecords(const std::vector<std::pair<std::string, SyncRecord>>& records) {
  withConnection([&](SqliteConnection& db) {
    Transaction transaction(db);
    for (const auto& [id, record] : records) putSyncRecord(db, id, record);
    transaction.commit();
  });
}

bool JournalDatabase::saveSyncedEntry(const Entry& entry, const SyncRecord& record, std::optional<TimeMs> replacing,
                                      OverChangedHere overChangedHere) {
  bool saved = false;
  writeStep([&](SqliteConnection& db) {
    std::optional<TimeMs> current;
    {
      Statement stored = db.prepare("SELECT dateModified FROM entries WHERE id = ?1");
      stored.bind(1, entry.id);
      if (stored.step()) current = stored.integer(0);
    }
    if (current != replacing || (overChangedHere == OverChangedHere::no && isChangedHere(db, entry.id))) {
      return JournalChange{};
    }
    Entry kept = entry;
    SyncRecord bookkeeping = record;
    bookkeeping.changedHere = withoutDeleted(readLibraryDeletions(db), kept) || record.changedHere;
    if (current) removeUnlistedPhotos(db, kept);
    putEntry(db, kept);
    putSyncRecord(db, kept.id, bookkeeping);
    saved = true;
    return JournalChange{.savedEntries = {kept}, .deletedEntryIds = {}};
  });
  return saved;
}

LibraryState JournalDatabase::libraryState() {
  return withConnection([&](SqliteConnection& db) {
    Transaction snapshot(db, Transaction::Kind::Read);
    LibraryState state = readLibraryState(db);
    snapshot.commit();
    return state;
  });
}

bool JournalDatabase::applyLibrary(const LibraryState& merged) {
  bool entriesChanged = false;
  writeStep([&](SqliteConnection& db) {
    JournalChange change;
    const LibraryState here = readLibraryState(db);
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
    entriesChanged = !change.savedEntries.empty();
    return change;
  });
  return entriesChanged;
}

void JournalDatabase::deleteSyncedEntry(const std::string& id) {
  writeStep([&](SqliteConnection& db) {
    removeEntry(db, id);
    db.prepare("DELETE FROM deleted_entries WHERE id = ?1").bind(1, id).run();
    return JournalChange{.savedEntries = {}, .deletedEntryIds = {id}};
  });
}

std::optional<std::string> JournalDatabase::syncValue(const std::string& name) {
  return withConnection([&](SqliteConnection& db) -> std::optional<std::string> {
    Statement statement = db.prepare("SELECT value FROM sync_values WHERE name = ?1");
    statement.bind(1, name);
    if (!statement.step()) return std::nullopt;
    return std::string(statement.text(0));
  });
}

void JournalDatabase::setSyncValue(const std::string& name, const std::string& value) {
  withConnection([&](SqliteConnection& db) {
    db.prepare("INSERT OR REPLACE INTO sync_values (name, value) VALUES (?1, ?2)").bind(1, name).bind(2, value).run();
  });
}

}  // namespace brivane::store
