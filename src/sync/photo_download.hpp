#pragma once
// Photos named by entries received from the server, fetched from "/photos/{id}.webp" and stored
// with the picture and thumbnail the photo conversion makes.
#include <map>
#include <string>
#include <vector>

#include "store/journal_database.hpp"
#include "sync/webdav_client.hpp"

namespace brivane::sync {

struct PhotoDownloads {
  std::vector<std::string> stored;  // ids of the photos stored here
  // Photos not on the server yet (photo id → entry id), or whose file could not be taken in:
  // asked for again at the next run.
  std::map<std::string, std::string> waiting;
  std::vector<std::string> unreadableFiles;  // "{path} : {reason}"
  std::vector<std::string> refusedFiles;     // refused by the server, "{path} : {reason}"
};

// Fetches each wanted photo (photo id → id of the entry naming it) that is not stored here and
// whose entry is still stored and names it. A file that is not a picture, or that the server
// refuses, is reported, never stored; the others go on. Throws when the server cannot be reached,
// refuses every file (endsTheRun) or the store fails.
PhotoDownloads downloadPhotos(store::JournalDatabase& journal, const WebDavClient& client,
                              const std::map<std::string, std::string>& wanted, store::TimeMs now);

}  // namespace brivane::sync
