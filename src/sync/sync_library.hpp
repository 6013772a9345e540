#pragma once
// The library's exchange with the server: the server's "/_library.json" merged with this
// device's folders, tags and deletions (library_merge.hpp), the result taken in here and written
// back when the server lacks any of it. The file is read only when its listed version is not the
// one last exchanged, and written only over the version read (If-Match) or where there is none
// (If-None-Match: *); a version the server names weak (no condition can hold on it) is read again
// until it is strong, and a write refused because another device wrote meanwhile reads, merges
// and writes again, a few times.
#include <optional>
#include <string>
#include <vector>

#include "store/journal_database.hpp"
#include "sync/pending_versions.hpp"
#include "sync/webdav_client.hpp"

namespace brivane::sync {

struct LibraryExchange {
  bool entriesChanged = false;  // the merge changed entries here (unfiled, untagged, photos taken out)
  // Photos whose deletion this device told the server first: their files can go.
  std::vector<std::string> removedPhotos;
  std::vector<std::string> unreadableFiles;  // "{path} : {reason}"
};

// listed: the file as the program folder's listing names it; none when it is not there. Throws
// when the server or the store fails.
LibraryExchange exchangeLibrary(store::JournalDatabase& journal, const WebDavClient& client,
                                const std::optional<RemoteItem>& listed, PendingVersions& pendingVersions);

}  // namespace brivane::sync
