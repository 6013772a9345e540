#pragma once
// What a run does with each entry, decided from what the device knows before it exchanges
// anything: no request, no store.
//
// The server's folder, "Brivane" under the user's WebDAV root, is what every device relies on:
//   /_metadata.json        {"lastSync", "deleted", "photosSynced"}: ids of deleted entries (a
//                          tombstone stays until an edit made unseen by the deleting device
//                          withdraws it) and ids of the photos on the server. Written only over
//                          the version read (If-Match), or created only where none is
//                          (If-None-Match: *); a missing file is written back from the tombstones
//                          the device saw last.
//   /_library.json         every folder and tag record with its version, and the tombstones of
//                          folders, tags and photos (laid out in library_merge.hpp).
//   /entries/{id}.json     one entry record as stored, named by its id (the name with its final
//                          ".json" removed is the id). An entry is written over the version this
//                          device last read of it, or created only where no file is.
//   /photos/{id}.webp      the full picture of one photo, named by its id.
// JSON files are UTF-8, indented by two spaces. A file's version is its ETag as the listing names
// it (its date and size when the server gives no ETag); a device records, per entry, the version
// it last exchanged and the entry's dateModified then: which side changed since is told by these
// two, never by clocks.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/records.hpp"

namespace brivane::sync {

// A file of the listing of /entries.
struct ListedFile {
  std::string name;
  std::string version;  // as server_version.hpp names it; empty: unknown
};

struct PlanInput {
  std::vector<store::EntryVersion> local;            // in the order the run shows them
  std::map<std::string, store::SyncRecord> records;  // by entry id
  std::vector<ListedFile> listing;                   // in listing order; of two with one name, the later counts
  std::set<std::string> serverDeleted;               // the metadata's tombstones
  // Deletions made here, not reported yet: id → the version of its file last exchanged (empty:
  // never exchanged, or not known).
  std::map<std::string, std::string> deletedHere;
  // Tombstones this device withdrew (an entry it edited came back) and has not written yet.
  std::set<std::string> withdrawing;
};

enum class EntryAction {
  keep,          // the same on both sides, or deleted: nothing to exchange
  create,        // no file on the server: written only where none is
  replace,       // changed here only: written over the listed version
  download,      // changed on the server only, or not stored here
  resolve,       // changed on both sides: the server's version is read to tell a conflict
  deleteHere,    // deleted on another device, unchanged here
  reportDeleted  // deleted here: named in the metadata, its file removed when it is the version known
};

struct EntryStep {
  std::string id;
  EntryAction action = EntryAction::keep;
  std::string version;  // the listed version the step reads or writes over; empty without a file
  // An edit made unseen by a deletion: the tombstone is withdrawn (deleted elsewhere, edited here,
  // sent again) or the deletion made here is dropped (edited elsewhere, downloaded again).
  bool revived = false;
};

struct SyncPlan {
  // The local entries in their order, then the listed files of no local entry in listing order,
  // then the deletions made here with no file listed.
  std::vector<EntryStep> steps;
};

// Whether the entry changed here since its last exchange (never exchanged counts as changed).
bool changedHere(const store::EntryVersion& entry, const store::SyncRecord* record);

// The id a listed file names: its name without its final ".json"; none for other files.
std::optional<std::string> idOfFile(const std::string& name);

SyncPlan planSync(const PlanInput& input);

}  // namespace brivane::sync
