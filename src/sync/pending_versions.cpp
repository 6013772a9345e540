/*
 * Files queued by add wait per folder; learn lists each folder that still holds some, hands each
 * matching file its listed version, and then empties the queue, whether or not a version was
 * found.
 */
#include "sync/pending_versions.hpp"

#include <chrono>
#include <thread>

#include "sync/server_version.hpp"

namespace brivane::sync {

void PendingVersions::add(const std::string& folder, const std::string& name, std::int64_t size, Learn learn) {
  byFolder_[folder].insert_or_assign(name, Exchanged{size, std::move(learn)});
}

bool PendingVersions::learnFrom(const WebDavClient& client) {
  bool settling = false;
  for (auto& [folder, files] : byFolder_) {
    if (files.empty()) continue;
    for (const RemoteItem& item : client.list(folder)) {
      const auto exchanged = files.find(item.name);
      // Directories, names not queued and files of another size stay queued, so the second listing
      // can still match them.
      if (item.isDirectory || exchanged == files.end() || item.size != exchanged->second.size) continue;
      if (settlesLater(item)) {
        settling = true;
        continue;
      }
      const std::string version = versionOf(item);
      // An empty version is not handed on, yet the file still leaves the queue.
      if (!version.empty()) exchanged->second.learn(version);
      files.erase(exchanged);
    }
  }
  return settling;
}

void PendingVersions::learn(const WebDavClient& client) {
  if (learnFrom(client)) {
    // Dates are to the second: past this one, the listing names them.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    learnFrom(client);
  }
  byFolder_.clear();
}

}  // namespace brivane::sync
