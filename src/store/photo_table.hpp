#pragma once
// The photos table: each photo's record and its two pictures. Every function works inside its
// caller's transaction.
#include <optional>
#include <string>

#include "store/journal_change.hpp"
#include "store/records.hpp"

namespace brivane::store {

class SqliteConnection;
class Statement;

// The columns of a photo's row, with or without its pictures, and the photo they read.
std::string photoColumns(bool withPictures);
Photo photoFromRow(const Statement& row, bool withPictures);
std::optional<std::string> readPhotoOwner(SqliteConnection& db, const std::string& photoId);
void putPhoto(SqliteConnection& db, const Photo& photo);
void removeUnlistedPhotos(SqliteConnection& db, const Entry& entry);
bool removePhoto(SqliteConnection& db, const std::string& id, JournalChange& change);

}  // namespace brivane::store
