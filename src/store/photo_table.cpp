/*
 * Stores photos, each with its two pictures as blobs, and keeps the photos table and the entries'
 * photo lists in step. photoColumns and photoFromRow go together: a query selects the columns
 * photoColumns gives for a flag, and photoFromRow reads its row with the same flag.
 * removeUnlistedPhotos deletes rows an entry no longer lists; removePhoto takes a photo out of the
 * entries that name it through changeEntries, then deletes its row.
 */
#include "store/photo_table.hpp"

#include <algorithm>
#include <unordered_set>

#include "store/entry_table.hpp"
#include "store/sqlite_connection.hpp"

namespace brivane::store {
namespace {

constexpr const char* kPhotoRecordColumns = "id, entryId, filename, mimeType, size, addedAt";

template <typename List, typename Value>
bool eraseAll(List& list, const Value& value) {
  // True only when at least one equal item went: removing "p" from [p, q, p] leaves [q] and gives
  // true.
  const auto before = list.size();
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
  return list.size() != before;
}

}  // namespace

// Reads by position: columns 0 to 5 in kPhotoRecordColumns' order, then 6 and 7 for the pictures,
// so the row must come from photoColumns with the same withPictures.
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
  // Without pictures a query reads only the six record columns, leaving the blobs unread.
  return std::string(kPhotoRecordColumns) + (withPictures ? ", blob, thumbnailBlob" : "");
}

std::optional<std::string> readPhotoOwner(SqliteConnection& db, const std::string& photoId) {
  Statement statement = db.prepare("SELECT entryId FROM photos WHERE id = ?1");
  statement.bind(1, photoId);
  // No row: the photo is not stored, and it has no owner.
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

// The entry's stored photos that it does not list: deleted where the entry comes from.
void removeUnlistedPhotos(SqliteConnection& db, const Entry& entry) {
  // The listed ids in a set, so each stored id is looked up without scanning the list.
  const std::unordered_set<std::string> listed(entry.photoIds.begin(), entry.photoIds.end());
  std::vector<std::string> unlisted;
  {
    // The block ends the select before any delete runs, so no row is deleted while the statement
    // still steps through the same table.
    Statement statement = db.prepare("SELECT id FROM photos WHERE entryId = ?1");
    statement.bind(1, entry.id);
    while (statement.step()) {
      std::string id(statement.text(0));
      if (!listed.contains(id)) unlisted.push_back(std::move(id));
    }
  }
  for (const std::string& id : unlisted) db.prepare("DELETE FROM photos WHERE id = ?1").bind(1, id).run();
}

// Takes the photo from the entries naming it and deletes it; true when the photo was stored. A
// photo not stored here may still be named by an entry received before it.
bool removePhoto(SqliteConnection& db, const std::string& id, JournalChange& change) {
  const std::optional<std::string> owner = readPhotoOwner(db, id);
  const auto takeOut = [&](Entry& entry) { return eraseAll(entry.photoIds, id); };
  // With a stored owner only that entry is rewritten; otherwise every entry whose record lists the
  // id in photoIds is found through json_each.
  if (owner) {
    changeEntries(db, "SELECT record FROM entries WHERE id = ?1", *owner, takeOut, change);
  } else {
    changeEntries(db,
                  "SELECT record FROM entries WHERE EXISTS "
                  "(SELECT 1 FROM json_each(record, '$.photoIds') WHERE value = ?1)",
                  id, takeOut, change);
  }
  db.prepare("DELETE FROM photos WHERE id = ?1").bind(1, id).run();
  // The result tells whether the photo's row existed, not whether any entry changed.
  return owner.has_value();
}

}  // namespace brivane::store
