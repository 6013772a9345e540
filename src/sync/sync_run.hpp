#pragma once
// One synchronisation run, step by step: the server's folder, the metadata, the library, the
// entries both ways as the plan decides (sync_plan.hpp, which also describes the server's
// layout), the deletions, the photos, the metadata again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/journal_database.hpp"
#include "sync/webdav_client.hpp"

namespace brivane::sync {

struct SyncOutcome {
  int uploadedEntries = 0;
  int uploadedPhotos = 0;
  int conflicts = 0;  // entries changed on both sides: both versions kept
  // Entries deleted on one device and edited on another unseen by the deletion: kept, with the edit.
  int revivedEntries = 0;
  // The server accepts writes whatever their conditions: two devices syncing at once may
  // overwrite each other's changes.
  bool serverIgnoresConditions = false;
  // Files on the server that could not be taken in, each "{path} : {reason}"; the rest was synced.
  std::vector<std::string> unreadableFiles;
  // Files the server refused to give or to take (or kept changing), each "{path} : {reason}";
  // the rest was synced and the next run tries them again.
  std::vector<std::string> refusedFiles;
};

struct SyncRunHooks {
  // Shows a step: its text and the progress, 0 to 100.
  std::function<void(const std::string& details, int progress)> show;
  // Milliseconds since the Unix epoch, for the metadata's lastSync.
  std::function<std::int64_t()> now;
};

// Runs the steps from the folder's creation to the metadata's final write. A file refused or
// unreadable is named in the outcome and the others go on; throws on a failure that no file would
// escape (the server unreachable, the password refused, the server full, a listing that fails,
// the metadata, the store).
SyncOutcome runSync(store::JournalDatabase& journal, const WebDavClient& client, const SyncRunHooks& hooks);

}  // namespace brivane::sync
