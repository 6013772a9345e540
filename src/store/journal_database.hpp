#pragma once
// JournalDatabase: the journal in one SQLite file: the opening, the connection, the write step and
// the change feed, with each table's rows in a file of its own (entry_table, library_tables,
// photo_table, settings_table, import_merge.cpp) and the sync's bookkeeping in SyncJournal. Every
// operation is one transaction, so no caller ever sees half of one (the cascades of deleteEntry,
// deleteFolder, deleteTag and deletePhoto included). Safe to call from any thread: one
// connection, used under a mutex (and a connection of its own for the long snapshot read of
// forEachEntryText).
// Opened by the first operation, which first removes the untouched entries a crash left behind,
// and closed when the object goes.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store/journal_change.hpp"
#include "store/journal_import.hpp"
#include "store/library_state.hpp"
#include "store/records.hpp"

namespace brivane::store {

class SqliteConnection;
class SyncJournal;

enum class PhotoPicture { Full, Thumbnail };

class JournalDatabase {
 public:
  // The file is created, with its folder, on first use. seedLanguage: the language a new
  // journal's settings take (seedSettings); the host hands the system's.
  explicit JournalDatabase(std::filesystem::path file, std::string seedLanguage = "en");
  ~JournalDatabase();
  JournalDatabase(const JournalDatabase&) = delete;
  JournalDatabase& operator=(const JournalDatabase&) = delete;

  std::optional<Entry> getEntry(const std::string& id);
  // Without folderId and mood: newest dateCreated first, equal times by descending id; with
  // folderId or mood (mood wins): by descending id. Then query (lower-cased, no accent folding),
  // all-of tags and the inclusive date bounds.
  std::vector<Entry> getEntries(const EntryFilter& filter = {});
  // The JSON array of getEntries, made of the stored records as they are.
  std::string getEntriesJson(const EntryFilter& filter = {});
  // The same list as {"id", "dateCreated"} objects only: what the screen's entry lists need.
  std::string getEntrySummariesJson(const EntryFilter& filter = {});
  // The head of getEntrySummariesJson without filter that the opening asks for: a prefix of it.
  std::string getEntrySummariesHeadJson(const WorkspaceOpening& opening);
  // The first entry of getEntries without filter; none in an empty journal.
  std::optional<Entry> getFirstEntry();
  // Every entry's id, title and content, in getEntries order without filter. Read on a connection
  // of its own, as one snapshot of the journal, so that this long read (the search index's build
  // at start-up) holds up none of the other operations.
  void forEachEntryText(
      const std::function<void(std::string_view id, std::string_view title, std::string_view content)>& visit);
  // Local time; see localDayRange.
  std::vector<Entry> getEntriesByDate(int year, std::optional<int> month = {}, std::optional<int> day = {});
  void saveEntry(const Entry& entry);
  // Applies the named fields to the stored entry and stamps its dateModified, in one transaction,
  // so that a caller holding an older copy changes only what it names. An id that names no stored
  // folder or tag and that the entry does not already hold is not taken in: an update never brings
  // back a folder or tag that a deletion removed. The entry as stored, or none when there is no
  // such entry (nothing changes).
  std::optional<Entry> updateEntry(const std::string& id, const EntryChanges& changes, TimeMs modifiedAt);
  // The entry and every photo whose entryId is the entry. A deleted entry's id is recorded, in the
  // same transaction, for the next sync run to report to the server (sync configured or not).
  void deleteEntry(const std::string& id);
  // The page leaves the entry: an untouched entry (see entry_table.hpp) is removed with nothing
  // recorded for a server that never saw it. Whether it was removed.
  bool leaveEntry(const std::string& id);

  std::vector<Folder> getFolders();
  // A change to a stored folder raises its version for the sync (see library_state.hpp).
  void saveFolder(const Folder& folder);
  // Unfiles the folder's entries (dateModified untouched, each marked changedHere for the sync),
  // then deletes the folder and records its deletion for the sync.
  void deleteFolder(const std::string& id);

  std::vector<Tag> getTags();
  // A change to a stored tag raises its version for the sync.
  void saveTag(const Tag& tag);
  // Removes the id from every entry's tags (dateModified untouched, each marked changedHere), then
  // deletes the tag and records its deletion for the sync.
  void deleteTag(const std::string& id);

  // withPictures false leaves blob and thumbnailBlob empty (and unread).
  std::optional<Photo> getPhoto(const std::string& id, bool withPictures = true);
  std::vector<Photo> getPhotosByEntry(const std::string& entryId, bool withPictures = true);
  // Every photo's record without its pictures, by entry id and then id: one read for all entries.
  std::vector<Photo> getPhotoRecords();
  std::optional<std::string> getPhotoPicture(const std::string& id, PhotoPicture picture);
  void savePhoto(const Photo& photo);
  // savePhoto, and the photo's id appended to its entry's photoIds (dateModified untouched, the
  // entry marked changedHere), in one step. False, with nothing stored, when the entry does not
  // exist.
  bool addPhoto(const Photo& photo);
  // Removes the id from its entry's photoIds (dateModified untouched, the entry marked
  // changedHere), then deletes the photo and records its deletion for the sync.
  void deletePhoto(const std::string& id);

  // Row 1, or the defaults (without id) when there is none.
  Settings getSettings();
  // Changes the named fields of row 1; writes nothing when there is no row 1.
  void saveSettings(const SettingsChanges& changes);
  // Adds row 1 when the settings table is empty, in the seed language; never replaces a row.
  void seedSettings();

  // Every entry but the untouched ones, every folder and tag, each list by ascending id, read as
  // one snapshot: what the export sends.
  ExportData exportAll();

  // Merges an import into the journal as one transaction, so that it is all there or not at all.
  // A record whose id is new is added; an entry replaces the stored one only when its
  // dateModified is newer, and then takes away the stored photos of the entry that it no longer
  // lists; folders, tags and photos, which never change once made, are left as stored; nothing
  // else is deleted. Records later in a list are merged with the earlier ones alike.
  // The entries it wrote are told to the listeners as one change.
  ImportResult importJournal(const ExportData& records, const std::vector<PhotoImport>& photos,
                             const ImportProgress& progress);

  // Rewrites the file without its freed pages and empties the write-ahead log, so that nothing
  // deleted or replaced (such as a password moved out of the settings) lingers in the files.
  void compact();

  // From now on, every committed step that writes or deletes entries is told to the listener.
  void subscribe(ChangeListener listener);

 private:
  friend class SyncJournal;

  template <typename Work>
  auto withConnection(Work&& work) {
    const std::lock_guard lock(mutex_);
    return work(connection());
  }
  // Runs a write step in one transaction and tells the listeners what it changed once committed.
  void writeStep(const std::function<JournalChange(SqliteConnection&)>& step);
  SqliteConnection& connection();

  std::filesystem::path file_;
  const std::string seedLanguage_;
  std::mutex mutex_;
  std::unique_ptr<SqliteConnection> connection_;
  std::vector<ChangeListener> listeners_;
};

}  // namespace brivane::store
