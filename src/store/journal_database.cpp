/*
 * Implements JournalDatabase on one SQLite connection, which connection() opens lazily and every
 * operation reaches through withConnection while holding mutex_. Reads run a query and turn its
 * rows back into records. Writes that touch entries go through writeStep, which wraps the work in
 * a transaction and, after the commit, hands the returned JournalChange to each subscribed
 * listener. saveFolder, saveTag, the settings writes, savePhoto and compact use the connection
 * directly and tell no listener. Only forEachEntryText reads on a second connection, outside the
 * lock.
 */
#include "store/journal_database.hpp"

#include "store/entry_table.hpp"
#include "store/journal_schema.hpp"
#include "store/library_tables.hpp"
#include "store/local_day_range.hpp"
#include "store/photo_table.hpp"
#include "store/record_json.hpp"
#include "store/settings_table.hpp"
#include "store/sqlite_connection.hpp"

namespace brivane::store {

namespace {

// Entries a crash (or a page gone before it could leave them) left untouched go at the opening,
// before anything has read the journal: no one has to be told.
void removeUntouchedEntries(SqliteConnection& db) {
  // The ids are collected first and each is removed under one transaction; this bypasses
  // writeStep, so listeners subscribed before the opening hear nothing of these removals.
  Transaction transaction(db);
  for (const std::string& id : untouchedEntryIds(db)) removeIfUntouched(db, id);
  transaction.commit();
}

}  // namespace

// Only stores the path and the language; no file is touched until the first operation calls
// connection().
JournalDatabase::JournalDatabase(std::filesystem::path file, std::string seedLanguage)
    : file_(std::move(file)), seedLanguage_(std::move(seedLanguage)) {}

JournalDatabase::~JournalDatabase() = default;

SqliteConnection& JournalDatabase::connection() {
  // connection_ is set only after preparation and cleanup succeed, so if either throws it stays
  // null and the next operation tries the whole opening again.
  if (!connection_) {
    // SQLite creates the file itself but not any missing parent folders.
    std::filesystem::create_directories(file_.parent_path());
    auto opened = std::make_unique<SqliteConnection>(file_);
    prepareJournalConnection(*opened);
    removeUntouchedEntries(*opened);
    connection_ = std::move(opened);
  }
  return *connection_;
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

std::string JournalDatabase::getEntrySummariesHeadJson(const WorkspaceOpening& opening) {
  return withConnection([&](SqliteConnection& db) { return summariesHeadJson(db, opening); });
}

std::optional<Entry> JournalDatabase::getFirstEntry() {
  return withConnection([&](SqliteConnection& db) -> std::optional<Entry> {
    // Uses the same order as getEntries without a filter, so the single row is its head; no row
    // means an empty journal.
    Statement first = db.prepare(std::string("SELECT record FROM entries") + kNewestFirst + " LIMIT 1");
    if (!first.step()) return std::nullopt;
    return parseEntry(first.text(0));
  });
}

void JournalDatabase::forEachEntryText(
    const std::function<void(std::string_view id, std::string_view title, std::string_view content)>& visit) {
  withConnection([](SqliteConnection&) {});  // the file and its schema exist from here on
  // Opened outside mutex_ and never stored, so other operations keep using connection_ while this
  // walk runs.
  SqliteConnection reader(file_);
  prepareJournalConnection(reader);
  // json_extract ends a text at its first NUL character: a record that may hold one is read whole,
  // so that the texts are the same as an edit hands over.
  Statement rows = reader.prepare(
      std::string("SELECT id, json_extract(record, '$.title'), json_extract(record, '$.content'), "
                  "CASE WHEN instr(record, '\\u0000') > 0 THEN record END FROM entries") +
      kNewestFirst);
  while (rows.step()) {
    // Column 3 is NULL, which this test takes as empty, unless the record holds an escaped NUL;
    // only then is the whole record parsed to get the full title and content.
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
    // If step throws, commit is never reached and no listener is told.
    const JournalChange change = step(db);
    transaction.commit();
    // An empty change, such as updateEntry on a missing id, still commits but notifies nobody.
    if (change.empty()) return;
    // Listeners run inside withConnection while mutex_ is still held, so a listener that called
    // back into the store would try to lock it again.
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
  // Filled inside the step and read after it returns; stays empty when no entry has the id.
  std::optional<Entry> updated;
  writeStep([&](SqliteConnection& db) {
    updated = readEntry(db, id);
    if (!updated) return JournalChange{};
    applyEntryChanges(db, *updated, changes);
    // Stamped after the changes are applied, so modifiedAt wins over anything they set.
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
    // Runs after the insert above, whose EXISTS test needs the entry row still present; an unknown
    // id therefore leaves no deletion record.
    removeEntry(db, id);
    return JournalChange{.savedEntries = {}, .deletedEntryIds = {id}};
  });
}

bool JournalDatabase::leaveEntry(const std::string& id) {
  bool removed = false;
  writeStep([&](SqliteConnection& db) {
    // Only a removal reports the id; a touched or unknown entry leaves the change empty and the
    // listeners untold.
    removed = removeIfUntouched(db, id);
    return removed ? JournalChange{.savedEntries = {}, .deletedEntryIds = {id}} : JournalChange{};
  });
  return removed;
}

std::vector<Folder> JournalDatabase::getFolders() {
  return withConnection([&](SqliteConnection& db) { return selectFolders(db, kFoldersAndTagsByName); });
}

void JournalDatabase::saveFolder(const Folder& folder) {
  withConnection([&](SqliteConnection& db) {
    Transaction transaction(db);
    // The stored folder is read before insertFolder overwrites it, so the comparison sees the old
    // values; both writes commit together, and no listener is told.
    raiseVersionIfChanged(db, kFolderKind, selectFolders(db, kWhereId, folder.id), folder);
    insertFolder(db, folder);
    transaction.commit();
  });
}

void JournalDatabase::deleteFolder(const std::string& id) {
  writeStep([&](SqliteConnection& db) {
    JournalChange change;
    // The deletion is recorded only when removeFolder reports a removal; the change it fills is
    // what the listeners get.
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
    // Same order as saveFolder: read the stored tag, raise its version, then overwrite it.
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
    // The same flag picks the selected columns and tells photoFromRow how to read them, so the two
    // must agree.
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
    // Reads only the one picture column; no row means an unknown id.
    Statement statement = db.prepare(picture == PhotoPicture::Full ? "SELECT blob FROM photos WHERE id = ?1"
                                                                   : "SELECT thumbnailBlob FROM photos WHERE id = ?1");
    statement.bind(1, id);
    if (!statement.step()) return std::nullopt;
    return statement.blob(0);
  });
}

void JournalDatabase::savePhoto(const Photo& photo) {
  // Unlike addPhoto, this uses no transaction, leaves the entry's photoIds as they are and tells
  // no listener.
  withConnection([&](SqliteConnection& db) { putPhoto(db, photo); });
}

bool JournalDatabase::addPhoto(const Photo& photo) {
  bool added = false;
  writeStep([&](SqliteConnection& db) {
    JournalChange change;
    std::optional<Entry> entry = readEntry(db, photo.entryId);
    if (!entry) return change;  // the entry went meanwhile: no photo without its entry
    putPhoto(db, photo);
    // The stored photo and the entry's new photoIds commit together; markChangedHere flags the
    // entry for the sync, since its dateModified is not raised.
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
    // The deletion is recorded in the same transaction as the removal.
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
    // Returning before commit leaves the transaction uncommitted, so nothing is written.
    if (!settings) return;  // no row 1: nothing is written
    applySettingsChanges(*settings, changes);
    updateSettings(db, *settings);
    transaction.commit();
  });
}

void JournalDatabase::seedSettings() {
  withConnection([&](SqliteConnection& db) {
    Transaction transaction(db);
    // An existing row of any id stops the seeding, and the early return skips the commit.
    if (countSettings(db) > 0) return;
    Settings seeded;
    // Id 1 is the row that getSettings and saveSettings work on.
    seeded.id = 1;
    seeded.language = seedLanguage_;
    insertSettings(db, seeded);
    transaction.commit();
  });
}

ExportData JournalDatabase::exportAll() {
  return withConnection([&](SqliteConnection& db) {
    // A read transaction, so the entries, folders and tags all come from one snapshot even if
    // another connection writes in the meantime.
    Transaction snapshot(db, Transaction::Kind::Read);
    ExportData data;
    // Untouched entries are left out; the order is by ascending id, matching the folders and tags.
    Statement entries = db.prepare(std::string("SELECT record FROM entries WHERE NOT ") + kUntouchedEntry + " ORDER BY id");
    while (entries.step()) data.entries.push_back(parseEntry(entries.text(0)));
    data.folders = selectFolders(db, kById);
    data.tags = selectTags(db, kById);
    snapshot.commit();
    return data;
  });
}

void JournalDatabase::compact() {
  withConnection([&](SqliteConnection& db) {
    // VACUUM cannot run inside a transaction, so no Transaction wraps it; in WAL mode its
    // rewritten pages go to the log, hence the checkpoint after it.
    db.exec("VACUUM");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  });
}

}  // namespace brivane::store
