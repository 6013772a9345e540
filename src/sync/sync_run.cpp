#include "sync/sync_run.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

#include "common/json_text.hpp"
#include "common/parse_json.hpp"
#include "common/rounding.hpp"
#include "store/generate_id.hpp"
#include "store/record_json.hpp"
#include "sync/condition_probe.hpp"
#include "sync/pending_versions.hpp"
#include "sync/photo_download.hpp"
#include "sync/server_version.hpp"
#include "sync/sync_ledger.hpp"
#include "sync/sync_library.hpp"
#include "sync/sync_photos.hpp"
#include "sync/sync_metadata.hpp"

namespace brivane::sync {
namespace {

using store::Entry;
using store::Json;
using store::SyncRecord;

constexpr const char* kMetadataPath = "/_metadata.json";
constexpr const char* kConflictSuffix = " (conflit)";
constexpr int kMetadataAttempts = 3;
// Photos named by received entries and not on the server yet (photo id → entry id), and photos
// received but not yet named in the server's photosSynced (never to be uploaded back).
constexpr const char* kPhotosWaitingValue = "photosWaiting";
constexpr const char* kPhotosReceivedValue = "photosReceived";

std::string entryPath(const std::string& fileName) { return "/entries/" + fileName; }

// The id a listed file names: its name with the first ".json" removed.
std::string idOfFile(const std::string& name) {
  std::string id = name;
  id.erase(id.find(".json"), 5);
  return id;
}

bool endsWithJson(const std::string& name) {
  return name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0;
}

// Files of a listing by name (the later of two with one name counts); folders left out.
std::map<std::string, RemoteItem> filesByName(const std::vector<RemoteItem>& items) {
  std::map<std::string, RemoteItem> files;
  for (const RemoteItem& item : items) {
    if (!item.isDirectory) files[item.name] = item;
  }
  return files;
}

bool hasFolder(const std::vector<RemoteItem>& items, const std::string& name) {
  return std::any_of(items.begin(), items.end(),
                     [&](const RemoteItem& item) { return item.isDirectory && item.name == name; });
}

// A file the run could not take in; the others go on.
struct UnreadableFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Run {
 public:
  Run(store::JournalDatabase& journal, const WebDavClient& client, const SyncRunHooks& hooks)
      : journal_(journal), client_(client), hooks_(hooks), ledger_(journal) {}

  SyncOutcome run() {
    try {
      return steps();
    } catch (...) {
      ledger_.commit();  // what was exchanged before the failure keeps its record
      throw;
    }
  }

 private:
  SyncOutcome steps() {
    hooks_.show("Initialisation de la structure…", 5);
    prepareFolder();
    outcome_.serverIgnoresConditions = !honoursConditions(journal_, client_);
    readMetadata();

    hooks_.show("Lecture des entrées locales…", 10);
    local_ = journal_.exportAll();
    records_ = journal_.syncRecords();
    pending_ = journal_.pendingDeletions();
    deleted_.insert(metadata_.deleted.begin(), metadata_.deleted.end());
    deleted_.insert(pending_.begin(), pending_.end());

    hooks_.show("Synchronisation des dossiers et tags…", 15);
    syncLibrary();

    const auto total = local_.entries.size();
    hooks_.show("Upload des entrées (0/" + std::to_string(total) + ")…", 20);
    listedOrder_ = client_.list("/entries");
    listing_ = filesByName(listedOrder_);
    uploadEntries();

    hooks_.show("Vérification des entrées distantes…", 62);
    downloadEntries();
    pendingVersions_.learn(client_);
    ledger_.commit();
    downloadPhotos();

    hooks_.show("Propagation des suppressions…", 70);
    applyRemoteDeletions();

    hooks_.show("Synchronisation des photos…", 75);
    uploadPhotos();

    hooks_.show("Finalisation…", 95);
    writeMetadata();
    if (!received_.empty()) journal_.setSyncValue(kPhotosReceivedValue, "[]");
    removeDeletedFiles();
    store::SettingsChanges provider;
    provider.syncProvider = std::optional<std::string>("nextcloud");
    journal_.saveSettings(provider);
    return outcome_;
  }

  // The program's folder, then the two folders inside it when the folder's listing lacks them.
  void prepareFolder() {
    client_.mkdirRoot();
    const std::vector<RemoteItem> top = client_.list("");
    top_ = filesByName(top);
    for (const char* folder : {"entries", "photos"}) {
      if (!hasFolder(top, folder)) client_.mkdir(std::string("/") + folder);
    }
  }

  void readMetadata() {
    const std::optional<HttpResponse> file = client_.getFile(kMetadataPath);
    if (!file) return;
    metadata_ = metadataFromJson(parseJson(file->body));
    const auto listed = top_.find("_metadata.json");
    metadataTag_ = versionOf(*file, listed == top_.end() ? std::string() : versionOf(listed->second));
    metadataOnServer_ = true;
  }

  // The library merged with the server's; entries it changed here are read again, to be sent.
  void syncLibrary() {
    const auto listed = top_.find("_library.json");
    LibraryExchange library = exchangeLibrary(
        journal_, client_, listed == top_.end() ? std::nullopt : std::optional<RemoteItem>(listed->second), pendingVersions_);
    outcome_.unreadableFiles.insert(outcome_.unreadableFiles.end(), library.unreadableFiles.begin(),
                                    library.unreadableFiles.end());
    removedPhotos_ = std::move(library.removedPhotos);
    deletedPhotos_ = journal_.libraryState().deletedPhotos;
    if (!library.entriesChanged) return;
    local_ = journal_.exportAll();
    records_ = journal_.syncRecords();
  }

  // Changed here since the last exchange (or never exchanged).
  bool changedHere(const Entry& entry) const {
    const auto record = records_.find(entry.id);
    return record == records_.end() || record->second.changedHere || record->second.dateModified != entry.dateModified;
  }

  void uploadEntries() {
    std::vector<std::pair<std::string, store::TimeMs>> sending;
    for (const Entry& entry : local_.entries) {
      if (!deleted_.count(entry.id) && changedHere(entry)) sending.emplace_back(entry.id, entry.dateModified);
    }
    ledger_.markSending(sending);
    const auto total = local_.entries.size();
    for (std::size_t k = 1; k <= total; ++k) {
      const Entry& entry = local_.entries[k - 1];
      if (!deleted_.count(entry.id)) syncLocalEntry(entry);
      const int progress = 20 + static_cast<int>(roundHalfUp(static_cast<double>(k) / static_cast<double>(total) * 40));
      hooks_.show("Upload des entrées (" + std::to_string(k) + "/" + std::to_string(total) + ")…", progress);
    }
    ledger_.finishSending();
  }

  void syncLocalEntry(const Entry& entry) {
    const std::string fileName = entry.id + ".json";
    const auto listed = listing_.find(fileName);
    const auto record = records_.find(entry.id);
    const bool localChanged = changedHere(entry);
    if (listed == listing_.end()) {
      upload(entry, kCreating);
      return;
    }
    const std::string version = versionOf(listed->second);
    const bool remoteChanged = record == records_.end() || !sameVersion(record->second.remoteTag, version);
    if (!remoteChanged && !localChanged) return;
    if (!remoteChanged) {
      upload(entry, replacing(version));
    } else if (!localChanged) {
      toDownload_.insert(fileName);
    } else {
      resolveBothChanged(entry, listed->second);
    }
  }

  // PUTs the entry under its id and records the exchange; a file changed meanwhile on the server
  // (412) is left for the next run.
  void upload(const Entry& entry, const Headers& conditions) {
    try {
      const Json json = store::toJson(entry);
      const std::optional<std::string> etag = client_.putJSON(entryPath(entry.id + ".json"), json, conditions);
      recordExchange(entry.id, etag.value_or(""), static_cast<std::int64_t>(writeJson(json, 2).size()), entry.dateModified);
      ++outcome_.uploadedEntries;
    } catch (const WebDAVError& error) {
      if (!isPreconditionFailure(error)) throw;
    }
  }

  // Records the exchange of an entry's file with its version as the listing names it.
  void recordExchange(const std::string& id, const std::string& listedVersion, std::int64_t size,
                      store::TimeMs dateModified) {
    ledger_.record(id, {.remoteTag = listedVersion, .dateModified = dateModified});
    learnVersionLater(id, listedVersion, size, dateModified);
  }

  // A version the listing does not name yet is learnt later in the run.
  void learnVersionLater(const std::string& id, const std::string& listedVersion, std::int64_t size,
                         store::TimeMs dateModified) {
    if (!listedVersion.empty()) return;
    pendingVersions_.add("/entries", id + ".json", size, [this, id, dateModified](const std::string& version) {
      ledger_.record(id, {.remoteTag = version, .dateModified = dateModified});
    });
  }

  // The bookkeeping says both sides may have changed: read the server's version. The same text,
  // or the very version last exchanged, is no conflict; otherwise the server's version becomes a
  // new entry titled "… (conflit)" and this device's stays under its id. A version this device
  // sent itself (its record lost when the process ended before committing it) is no conflict.
  void resolveBothChanged(const Entry& entry, const RemoteItem& item) {
    const std::string fileName = entry.id + ".json";
    std::optional<std::pair<Entry, std::string>> remote;
    try {
      remote = downloadEntry(fileName, item);
    } catch (const UnreadableFile& error) {
      outcome_.unreadableFiles.push_back(error.what());
      return;
    }
    if (!remote) {
      upload(entry, kCreating);
      return;
    }
    const auto& [theirs, version] = *remote;
    if (theirs == entry) {
      recordExchange(entry.id, versionOf(item), item.size.value_or(-1), entry.dateModified);
      return;
    }
    const auto record = records_.find(entry.id);
    if (record != records_.end() && record->second.dateModified == entry.dateModified) {
      takeTheirs(entry, theirs, item);
      return;
    }
    const bool serverHoldsOurs = (record != records_.end() && theirs.dateModified == record->second.dateModified) ||
                                 ledger_.sent(entry.id, theirs.dateModified);
    if (!serverHoldsOurs) {
      Entry copy = theirs;
      copy.id = store::generateId();
      copy.title += kConflictSuffix;
      journal_.saveEntry(copy);
      wantPhotosOf(copy);
      ledger_.markSending({{copy.id, copy.dateModified}});
      upload(copy, kCreating);
      ++outcome_.conflicts;
    }
    upload(serverHoldsOurs ? withTheirPhotos(entry, theirs) : entry, replacing(version));
  }

  // Changed here only by the store's marks (a photo added or removed, a folder's or tag's deletion)
  // while another device edited it: their edit is taken, with the photos added here, and sent
  // again at the next run when it differs from theirs.
  void takeTheirs(const Entry& entry, const Entry& theirs, const RemoteItem& item) {
    Entry taken = theirs;
    taken.photoIds = joinedPhotoIds(theirs.photoIds, entry.photoIds, deletedPhotos_);
    const SyncRecord record{.remoteTag = versionOf(item), .dateModified = theirs.dateModified, .changedHere = taken != theirs};
    if (journal_.saveSyncedEntry(taken, record, entry.dateModified, store::OverChangedHere::yes)) wantPhotosOf(taken);
  }

  // Our edit over a version of theirs that differs from the one last exchanged only by their
  // store's marks: the photos they added come along.
  Entry withTheirPhotos(const Entry& entry, const Entry& theirs) {
    Entry ours = entry;
    ours.photoIds = joinedPhotoIds(entry.photoIds, theirs.photoIds, deletedPhotos_);
    if (ours == entry) return ours;
    journal_.saveEntry(ours);
    wantPhotosOf(ours);
    return ours;
  }

  // The entry of a listed file and the ETag to write against it; none when the file is gone. Throws
  // UnreadableFile when the file is not an entry the store accepts under that id.
  std::optional<std::pair<Entry, std::string>> downloadEntry(const std::string& fileName, const RemoteItem& item) {
    const std::optional<HttpResponse> file = client_.getFile(entryPath(fileName));
    if (!file) return std::nullopt;
    Entry entry;
    try {
      entry = store::entryFromJson(parseJson(file->body));
    } catch (const std::exception& error) {
      throw UnreadableFile("entries/" + fileName + " : " + error.what());
    }
    if (entry.id != idOfFile(fileName)) {
      throw UnreadableFile("entries/" + fileName + " : l'entrée porte l'identifiant « " + entry.id + " »");
    }
    return std::make_pair(std::move(entry), versionOf(*file, versionOf(item)));
  }

  void downloadEntries() {
    std::map<std::string, const Entry*> localById;
    for (const Entry& entry : local_.entries) localById[entry.id] = &entry;
    std::set<std::string> visited;
    for (const RemoteItem& listed : listedOrder_) {
      if (listed.isDirectory || !endsWithJson(listed.name) || !visited.insert(listed.name).second) continue;
      const RemoteItem& item = listing_.at(listed.name);  // of two with one name, the later
      const std::string id = idOfFile(item.name);
      if (deleted_.count(id)) continue;
      const auto local = localById.find(id);
      if (local != localById.end() && !toDownload_.count(item.name)) continue;
      try {
        auto remote = downloadEntry(item.name, item);
        if (!remote) continue;
        const SyncRecord record{.remoteTag = versionOf(item), .dateModified = remote->first.dateModified};
        if (local != localById.end() && remote->first == *local->second) {
          recordExchange(id, record.remoteTag, item.size.value_or(-1), record.dateModified);  // already held here
          continue;
        }
        const std::optional<store::TimeMs> replacing =
            local == localById.end() ? std::nullopt : std::optional<store::TimeMs>(local->second->dateModified);
        if (!journal_.saveSyncedEntry(remote->first, record, replacing)) continue;
        wantPhotosOf(remote->first);
        learnVersionLater(id, record.remoteTag, item.size.value_or(-1), record.dateModified);
      } catch (const UnreadableFile& error) {
        outcome_.unreadableFiles.push_back(error.what());
      }
    }
    ledger_.commit();
  }

  void wantPhotosOf(const Entry& entry) {
    for (const std::string& photoId : entry.photoIds) wantedPhotos_[photoId] = entry.id;
  }

  // The photos of the entries received, and those still awaited from earlier runs. A photo
  // received counts as synced: it is on the server already and is never uploaded back.
  void downloadPhotos() {
    const std::map<std::string, std::string> waitingBefore = readJson<std::map<std::string, std::string>>(kPhotosWaitingValue);
    std::map<std::string, std::string> wanted = waitingBefore;
    wanted.insert(wantedPhotos_.begin(), wantedPhotos_.end());
    const PhotoDownloads downloads = sync::downloadPhotos(journal_, client_, wanted, hooks_.now());
    outcome_.unreadableFiles.insert(outcome_.unreadableFiles.end(), downloads.unreadableFiles.begin(),
                                    downloads.unreadableFiles.end());
    received_ = readJson<std::vector<std::string>>(kPhotosReceivedValue);
    appendMissing(received_, downloads.stored);
    if (!downloads.stored.empty()) journal_.setSyncValue(kPhotosReceivedValue, Json(received_).dump());
    if (downloads.waiting != waitingBefore) journal_.setSyncValue(kPhotosWaitingValue, Json(downloads.waiting).dump());
    appendMissing(metadata_.photosSynced, received_);
  }

  // A value this program wrote as JSON; absent or unreadable, the empty value.
  template <typename Value>
  Value readJson(const char* name) {
    const Json json = Json::parse(journal_.syncValue(name).value_or(""), nullptr, false);
    try {
      return json.get<Value>();
    } catch (const Json::exception&) {
      return Value();
    }
  }

  void applyRemoteDeletions() {
    std::unordered_set<std::string> localIds;
    for (const Entry& entry : local_.entries) localIds.insert(entry.id);
    for (const std::string& id : metadata_.deleted) {
      if (localIds.count(id)) journal_.deleteSyncedEntry(id);
    }
    appendMissing(metadata_.deleted, pending_);
  }

  // A photo's file is only ever created: one already there under its id is the same photo, sent
  // by a run that ended before the metadata named it. The files of photos whose deletion this
  // run told the server go.
  void uploadPhotos() {
    std::unordered_set<std::string> synced(metadata_.photosSynced.begin(), metadata_.photosSynced.end());
    for (const Entry& entry : local_.entries) {
      if (deleted_.count(entry.id)) continue;
      for (const store::Photo& photo : journal_.getPhotosByEntry(entry.id, false)) {
        if (synced.count(photo.id)) continue;
        const std::optional<std::string> picture = journal_.getPhotoPicture(photo.id, store::PhotoPicture::Full);
        if (!picture) continue;  // deleted meanwhile
        try {
          client_.putBlob(photoPath(photo.id), *picture, photo.mimeType, kCreating);
          ++outcome_.uploadedPhotos;
        } catch (const WebDAVError& error) {
          if (!isPreconditionFailure(error)) throw;
        }
        synced.insert(photo.id);
        metadata_.photosSynced.push_back(photo.id);
      }
    }
    for (const std::string& id : removedPhotos_) client_.deleteFile(photoPath(id));
  }

  static std::string photoPath(const std::string& id) { return "/photos/" + id + ".webp"; }

  // Written only if the server's copy is still the one read at the start; otherwise the two are
  // merged (both lists only grow) and written again.
  void writeMetadata() {
    for (int attempt = 1;; ++attempt) {
      metadata_.lastSync = hooks_.now();
      try {
        client_.putJSON(kMetadataPath, toJson(metadata_), metadataOnServer_ ? replacing(metadataTag_) : kCreating);
        return;
      } catch (const WebDAVError& error) {
        if (!isPreconditionFailure(error) || attempt == kMetadataAttempts) throw;
      }
      const std::optional<HttpResponse> file = client_.getFile(kMetadataPath);
      metadataOnServer_ = file.has_value();
      if (!file) continue;
      const SyncMetadata theirs = metadataFromJson(parseJson(file->body));
      metadataTag_ = versionOf(*file, {});
      appendMissing(metadata_.deleted, theirs.deleted);
      appendMissing(metadata_.photosSynced, theirs.photosSynced);
    }
  }

  // Deletions made here: the metadata names them now, so their files can go.
  void removeDeletedFiles() {
    for (const std::string& id : pending_) {
      if (listing_.count(id + ".json")) client_.deleteFile(entryPath(id + ".json"));
    }
    journal_.forgetDeletions(pending_);
  }

  store::JournalDatabase& journal_;
  const WebDavClient& client_;
  const SyncRunHooks& hooks_;
  SyncOutcome outcome_;
  std::map<std::string, RemoteItem> top_;
  SyncMetadata metadata_;
  std::string metadataTag_;
  bool metadataOnServer_ = false;
  store::ExportData local_;
  std::map<std::string, SyncRecord> records_;
  std::vector<std::string> pending_;
  std::set<std::string> deleted_;
  std::map<std::string, RemoteItem> listing_;
  std::vector<RemoteItem> listedOrder_;
  std::set<std::string> toDownload_;
  SyncLedger ledger_;
  PendingVersions pendingVersions_;
  std::map<std::string, std::string> wantedPhotos_;  // photo id → id of the received entry naming it
  std::vector<std::string> received_;                // photos received, not yet in the server's photosSynced
  std::vector<std::string> removedPhotos_;           // photos whose deletion this run told the server
  std::set<std::string> deletedPhotos_;              // photos deleted here or on any device
};

}  // namespace

SyncOutcome runSync(store::JournalDatabase& journal, const WebDavClient& client, const SyncRunHooks& hooks) {
  return Run(journal, client, hooks).run();
}

}  // namespace brivane::sync
