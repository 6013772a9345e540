#pragma once
// One synchronisation run, step by step: the server's folder, the metadata, the library, the
// entries both ways, the deletions, the photos, the metadata again. Which side of an entry
// changed is told by the bookkeeping of the last exchange (the file's ETag and the entry's
// dateModified), never by comparing the server's clock with this device's.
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
  // The server accepts writes whatever their conditions: two devices syncing at once may
  // overwrite each other's changes.
  bool serverIgnoresConditions = false;
  // Files on the server that could not be taken in, each "{path} : {reason}"; the rest was synced.
  std::vector<std::string> unreadableFiles;
};

struct SyncRunHooks {
  // Shows a step: its text and the progress, 0 to 100.
  std::function<void(const std::string& details, int progress)> show;
  // Milliseconds since the Unix epoch, for the metadata's lastSync.
  std::function<std::int64_t()> now;
};

// Runs the steps from the folder's creation to the metadata's final write. Throws at the first
// step that fails (the server unreachable or refusing, a listing that fails, the store).
SyncOutcome runSync(store::JournalDatabase& journal, const WebDavClient& client, const SyncRunHooks& hooks);

}  // namespace brivane::sync
