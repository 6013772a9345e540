#pragma once
// The folders and tags tables, the versions the sync gives their changes (library_versions) and
// the deletions it reports (library_deletions), as library_state.hpp describes them. Every
// function works inside its caller's transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/journal_change.hpp"
#include "store/library_state.hpp"
#include "store/records.hpp"

namespace brivane::store {

class SqliteConnection;

inline constexpr const char* kFoldersAndTagsByName = " ORDER BY name, id";
inline constexpr const char* kById = " ORDER BY id";
inline constexpr const char* kWhereId = " WHERE id = ?1";

// The kinds of library_versions and library_deletions.
inline constexpr const char* kFolderKind = "folder";
inline constexpr const char* kTagKind = "tag";
inline constexpr const char* kPhotoKind = "photo";

// clause: " ORDER BY …", or " WHERE id = ?1" with key.
std::vector<Folder> selectFolders(SqliteConnection& db, const std::string& clause, const std::string& key = {});
std::vector<Tag> selectTags(SqliteConnection& db, const std::string& clause, const std::string& key = {});
void insertFolder(SqliteConnection& db, const Folder& folder);
void insertTag(SqliteConnection& db, const Tag& tag);

std::int64_t libraryVersion(SqliteConnection& db, const char* kind, const std::string& id);
void setLibraryVersion(SqliteConnection& db, const char* kind, const std::string& id, std::int64_t version);
// A change made here to a folder or tag already stored raises its version by one.
template <typename Record>
void raiseVersionIfChanged(SqliteConnection& db, const char* kind, const std::vector<Record>& stored,
                           const Record& record) {
  if (stored.empty() || stored.front() == record) return;
  setLibraryVersion(db, kind, record.id, libraryVersion(db, kind, record.id) + 1);
}
void recordLibraryDeletion(SqliteConnection& db, const char* kind, const std::string& id,
                           const std::optional<std::string>& mergedInto = std::nullopt);
LibraryState readLibraryDeletions(SqliteConnection& db);
LibraryState readLibraryState(SqliteConnection& db);
std::optional<std::string> tagTakingOver(const LibraryState& state, const std::string& id);

bool removeFolder(SqliteConnection& db, const std::string& id, JournalChange& change);
bool removeTag(SqliteConnection& db, const std::string& id, const std::optional<std::string>& into,
               JournalChange& change);

}  // namespace brivane::store
