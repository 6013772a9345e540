#pragma once
// What the sync needs of the folders and tags to merge them one record at a time across devices:
// each record with the version of its last change, and what was deleted.
//
// A version counts the changes a record went through: a record is made at version 0 and each
// change made here raises the version the device knows by one. Deleted folders, tags and photos are
// remembered by id for good, so that no device brings them back.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "store/records.hpp"

namespace brivane::store {

template <typename Record>
struct Versioned {
  Record record;
  std::int64_t version = 0;
  bool operator==(const Versioned&) const = default;
};

struct LibraryState {
  std::map<std::string, Versioned<Folder>> folders;  // by id
  std::map<std::string, Versioned<Tag>> tags;        // by id
  std::set<std::string> deletedFolders;
  std::set<std::string> deletedTags;  // with the tags merged into another one
  std::set<std::string> deletedPhotos;
  // A tag merged into another of the same name: its id → the id of the tag its entries now carry.
  std::map<std::string, std::string> mergedTags;
  bool operator==(const LibraryState&) const = default;
};

}  // namespace brivane::store
