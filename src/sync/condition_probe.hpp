#pragma once
// Whether the server honours the write conditions (If-Match, If-None-Match) on which the sync
// relies so that two devices never overwrite each other's changes unseen. Some servers (nginx's
// dav module, rclone) accept every write whatever its conditions: the person is told.
#include "store/journal_database.hpp"
#include "sync/webdav_client.hpp"

namespace brivane::sync {

// Checked once per server, with a probe file under the program's folder that is removed
// afterwards; the verdict is kept in the sync bookkeeping and reused by later runs. The folder
// must exist. Throws when the server refuses the probe file itself (the run could not write
// either).
bool honoursConditions(store::JournalDatabase& journal, const WebDavClient& client);

// The verdict kept for the last server checked; true when none was checked yet.
bool lastCheckedServerHonoursConditions(store::JournalDatabase& journal);

// The probe itself: creates the probe file only where nothing is, then tries to replace it with
// a wrong If-Match and to create it again with If-None-Match: *; both must be refused (412).
bool probeConditions(const WebDavClient& client);

}  // namespace brivane::sync
