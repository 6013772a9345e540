#pragma once
// The library file "/_library.json": the folders and tags of every device, merged one record at
// a time so that every device ends with the same library whatever the order of their runs.
//
// Layout (written with an indentation of two spaces; members after "tags" left out when empty):
//   {
//     "folders": [Folder records, by id],
//     "tags": [Tag records, by id],
//     "versions": {"folders": {"<id>": 2}, "tags": {"<id>": 1}},   // records past version 0
//     "deleted": {"folders": ["<id>"], "tags": ["<id>"], "photos": ["<id>"]},
//     "mergedTags": {"<id>": "<id of the tag that took its entries>"}
//   }
// A file holding only "folders" and "tags" (as earlier versions wrote it) reads as every record
// at version 0 with nothing deleted.
//
// The merge, the same whichever side is "ours":
// - a deletion is never undone: a deleted id stays deleted, whatever version of the record the
//   other side holds (a deletion wins over a concurrent rename);
// - of two versions of a record, the higher wins; at equal versions (changed on two devices from
//   the same one) the record whose JSON text is greater, compared byte by byte, wins;
// - tags whose names are the same ignoring case and accents become one: the lowest id stays, the
//   others are deleted and named in mergedTags, so that their entries take the one that stays;
// - mergedTags of the two sides are joined; if they name two different tags for one id, the
//   lower id counts.
#include <string>
#include <string_view>

#include "store/library_state.hpp"
#include "store/record_json.hpp"

namespace brivane::sync {

store::LibraryState mergeLibraries(const store::LibraryState& ours, const store::LibraryState& theirs);

// Throws std::runtime_error (or store::InvalidRecord) when the file is not a library.
store::LibraryState libraryFromJson(const store::Json& json);
store::Json toJson(const store::LibraryState& library);

// A tag's name as the merge compares it: without accents and case.
std::string foldedName(std::string_view name);

}  // namespace brivane::sync
