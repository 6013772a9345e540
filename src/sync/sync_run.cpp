#include "sync/sync_run.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <unordered_set>

#include "common/json_text.hpp"
#include "common/parse_json.hpp"
#include "common/rounding.hpp"
#include "common/user_texts.hpp"
#include "store/generate_id.hpp"
#include "store/record_json.hpp"
#include "store/sync_journal.hpp"
#include "sync/condition_probe.hpp"
#include "sync/file_fault.hpp"
#include "sync/pending_versions.hpp"
#include "sync/photo_download.hpp"
#include "sync/server_version.hpp"
#include "sync/sync_ledger.hpp"
#include "sync/sync_library.hpp"
#include "sync/sync_metadata.hpp"
#include "sync/sync_photos.hpp"
#include "sync/sync_plan.hpp"
#include "sync/transfers.hpp"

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
// The metadata's tombstones as last read or written: written back when the server's file is gone.
constexpr const char* kTombstonesValue = "tombstones";
// Tombstones withdrawn by this device (entries edited here that another device deleted) and not
// yet written: kept across a run cut short, so that the entry is not deleted here meanwhile.
constexpr const char* kWithdrawingValue = "withdrawing";
// Conflict copies made and not yet followed by the upload of their entry (entry id → {"version":
// the server's version copied, "copy": the copy's id}): a run cut short makes no second copy.
constexpr const char* kConflictCopiesValue = "conflictCopies";

std::string entryPath(const std::string& fileName) { return "/entries/" + fileName; }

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

bool isStrong(const std::string& version) {
  return !version.empty() && !isWeak(version) && version.rfind("date:", 0) != 0;
}

// What an entry's PUT came to.
struct Sent {
  bool written = false;  // false: not attempted, or refused by its condition (412)
  std::string etag;      // the new file's, when the server gave one
  std::int64_t size = 0;
};

// A file the run could not take in; the others go on.
struct UnreadableFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A file the server refused to give or to take; the others go on, and the next run tries again.
struct RefusedFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Run {
 public:
  Run(store::JournalDatabase& journal, const WebDavClient& client, const SyncRunHooks& hooks)
      : journal_(journal), syncJournal_(journal), client_(client), hooks_(hooks), ledger_(journal) {}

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
    hooks_.show(texts::sync::kPreparingFolders, 5);
    prepareFolder();
    outcome_.serverIgnoresConditions = !honoursConditions(journal_, client_);
    readMetadata();

    hooks_.show(texts::sync::kReadingLocalEntries, 10);
    readLocal();
    pending_ = syncJournal_.pendingDeletions();

    hooks_.show(texts::sync::kSyncingLibrary, 15);
    syncLibrary();

    hooks_.show(texts::sync::uploadProgress(0, local_.size()), 20);
    listing_ = filesByName(client_.list("/entries"));
    planEntries();
    readEntriesInPlay();
    uploadEntries();

    hooks_.show(texts::sync::kCheckingRemoteEntries, 62);
    downloadEntries();
    pendingVersions_.learn(client_);
    ledger_.commit();
    downloadPhotos();

    hooks_.show(texts::sync::kPropagatingDeletions, 70);
    applyRemoteDeletions();

    hooks_.show(texts::sync::kSyncingPhotos, 75);
    uploadPhotos();

    hooks_.show(texts::sync::kFinishing, 95);
    writeMetadata();
    if (!received_.empty()) syncJournal_.setSyncValue(kPhotosReceivedValue, "[]");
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

  // The server's metadata; when its file is gone, the tombstones this device saw last, so that
  // no deleted entry comes back for want of them.
  void readMetadata() {
    const std::optional<HttpResponse> file = client_.getFile(kMetadataPath);
    if (!file) {
      metadata_.deleted = readJson<std::vector<std::string>>(kTombstonesValue);
      return;
    }
    metadata_ = metadataFromJson(parseJson(file->body));
    metadataRead_ = metadata_;
    const auto listed = top_.find("_metadata.json");
    metadataTag_ = versionOf(*file, listed == top_.end() ? std::string() : versionOf(listed->second));
    metadataOnServer_ = true;
    keepTombstones();
  }

  void keepTombstones() {
    const std::string text = Json(metadata_.deleted).dump();
    if (syncJournal_.syncValue(kTombstonesValue) != text) syncJournal_.setSyncValue(kTombstonesValue, text);
  }

  // The library merged with the server's; entries it changed here are read again, to be sent.
  void syncLibrary() {
    const auto listed = top_.find("_library.json");
    LibraryExchange library = exchangeLibrary(
        journal_, client_, listed == top_.end() ? std::nullopt : std::optional<RemoteItem>(listed->second), pendingVersions_);
    outcome_.unreadableFiles.insert(outcome_.unreadableFiles.end(), library.unreadableFiles.begin(),
                                    library.unreadableFiles.end());
    removedPhotos_ = std::move(library.removedPhotos);
    deletedPhotos_ = syncJournal_.libraryState().deletedPhotos;
    if (library.entriesChanged) readLocal();
  }

  // What the plan needs of the entries stored here: their ids and dates, not their texts.
  void readLocal() {
    local_ = syncJournal_.entryVersions();
    records_ = syncJournal_.syncRecords();
  }

  void planEntries() {
    PlanInput input;
    input.local = local_;
    input.records = records_;
    for (const auto& [name, item] : listing_) input.listing.push_back({name, versionOf(item)});
    input.serverDeleted.insert(metadata_.deleted.begin(), metadata_.deleted.end());
    const std::map<std::string, std::string> versions = syncJournal_.pendingDeletionVersions();
    for (const std::string& id : pending_) {
      const auto version = versions.find(id);
      input.deletedHere.emplace(id, version == versions.end() ? std::string() : version->second);
    }
    const auto withdrawing = readJson<std::vector<std::string>>(kWithdrawingValue);
    input.withdrawing.insert(withdrawing.begin(), withdrawing.end());
    for (EntryStep& step : planSync(input).steps) steps_.emplace(step.id, std::move(step));
  }

  // The entries the plan sends or compares with a download, read whole; a run with nothing to do
  // reads none.
  void readEntriesInPlay() {
    std::set<std::string> ids;
    for (const auto& [id, step] : steps_) {
      if (sends(step) || step.action == EntryAction::download) ids.insert(id);
    }
    entries_ = syncJournal_.entriesAmong(ids);
  }

  // The entry as read for the exchange; none when it was never stored, or deleted since the plan.
  const Entry* heldHere(const std::string& id) const {
    const auto entry = entries_.find(id);
    return entry == entries_.end() ? nullptr : &entry->second;
  }

  const EntryStep* stepOf(const std::string& id) const {
    const auto step = steps_.find(id);
    return step == steps_.end() ? nullptr : &step->second;
  }

  bool sends(const EntryStep& step) const {
    return step.action == EntryAction::create || step.action == EntryAction::replace ||
           step.action == EntryAction::resolve;
  }

  // The entry this run sends under `id`, when it sends one.
  const Entry* sentEntry(const std::string& id) const {
    const EntryStep* step = stepOf(id);
    return step != nullptr && sends(*step) ? heldHere(id) : nullptr;
  }

  void uploadEntries() {
    std::vector<std::pair<std::string, store::TimeMs>> sending;
    std::vector<std::string> withdrawing = readJson<std::vector<std::string>>(kWithdrawingValue);
    const std::size_t withdrawnBefore = withdrawing.size();
    for (const store::EntryVersion& local : local_) {
      const EntryStep* step = stepOf(local.id);
      if (step == nullptr) continue;
      if (const Entry* entry = sentEntry(local.id)) sending.emplace_back(entry->id, entry->dateModified);
      if (step->revived) {
        appendMissing(withdrawing, {local.id});
        withdrawn_.insert(local.id);
        ++outcome_.revivedEntries;
      }
    }
    if (withdrawing.size() != withdrawnBefore) syncJournal_.setSyncValue(kWithdrawingValue, Json(withdrawing).dump());
    ledger_.markSending(sending);
    std::vector<Transfers<Sent>::Job> jobs;
    for (const store::EntryVersion& local : local_) {
      if (const Entry* entry = sentEntry(local.id)) jobs.push_back(sendingJob(*entry, *stepOf(local.id)));
    }
    Transfers<Sent> transfers(client_, std::move(jobs));
    const auto total = local_.size();
    for (std::size_t k = 1; k <= total; ++k) {
      const std::string& id = local_[k - 1].id;
      if (const Entry* entry = sentEntry(id)) {
        onOneFile("entries/" + id + ".json", [&] { takeSent(*entry, *stepOf(id), transfers.next()); });
      }
      const int progress = 20 + static_cast<int>(roundHalfUp(static_cast<double>(k) / static_cast<double>(total) * 40));
      hooks_.show(texts::sync::uploadProgress(k, total), progress);
    }
    ledger_.finishSending();
  }

  // An entry's PUT as it may go side by side with others: a new file, or written over the version
  // listed when it is a strong ETag (or whatever the version, on a server that ignores conditions).
  // An entry to read first, or in conflict, is left to its turn in the run (not attempted).
  Transfers<Sent>::Job sendingJob(const Entry& entry, const EntryStep& step) const {
    const bool blind = outcome_.serverIgnoresConditions && !isStrong(step.version);
    if (step.action == EntryAction::create) return [&entry](const WebDavClient& c) { return put(c, entry, kCreating); };
    if (step.action == EntryAction::replace && (blind || isStrong(step.version))) {
      const Headers conditions = blind ? Headers{} : replacing(step.version);
      return [&entry, conditions](const WebDavClient& c) { return put(c, entry, conditions); };
    }
    return [](const WebDavClient&) { return Sent{}; };
  }

  // On the run's thread: the exchange recorded, or the server's file read and the two versions
  // resolved when the PUT was not attempted or found another file than the one it named (412).
  void takeSent(const Entry& entry, const EntryStep& step, const Sent& sent) {
    if (sent.written) {
      recordSent(entry, sent);
    } else {
      resolveBothChanged(entry, step.action == EntryAction::create ? std::string() : step.version);
    }
  }

  // Runs the exchange of one file; a failure that concerns that file alone is named in the outcome
  // and the run goes on.
  template <typename Work>
  void onOneFile(const std::string& path, Work work) {
    try {
      work();
    } catch (const WebDAVError& error) {
      if (endsTheRun(error)) throw;
      outcome_.refusedFiles.push_back(fileFault(path, refusalReason(error)));
    } catch (const HttpAnswerTooLarge&) {
      outcome_.refusedFiles.push_back(fileFault(path, texts::sync::kFileTooLarge));
    } catch (const RefusedFile& error) {
      outcome_.refusedFiles.push_back(fileFault(path, error.what()));
    } catch (const UnreadableFile& error) {
      outcome_.unreadableFiles.push_back(fileFault(path, error.what()));
    }
  }

  // PUTs the entry under its id; not written when the server's file is not the one the conditions
  // name (412).
  static Sent put(const WebDavClient& client, const Entry& entry, const Headers& conditions) {
    try {
      const Json json = store::toJson(entry);
      const std::optional<std::string> etag = client.putJSON(entryPath(entry.id + ".json"), json, conditions);
      return {.written = true, .etag = etag.value_or(""), .size = static_cast<std::int64_t>(writeJson(json, 2).size())};
    } catch (const WebDAVError& error) {
      if (!isPreconditionFailure(error)) throw;
      return {};
    }
  }

  void recordSent(const Entry& entry, const Sent& sent) {
    recordExchange(entry.id, sent.etag, sent.size, entry.dateModified);
    ++outcome_.uploadedEntries;
  }

  // PUTs the entry under its id and records the exchange; false when the server's file is not the
  // one the conditions name (412).
  bool upload(const Entry& entry, const Headers& conditions) {
    const Sent sent = put(client_, entry, conditions);
    if (sent.written) recordSent(entry, sent);
    return sent.written;
  }

  // Uploads over the version read; a 412 then means the file keeps changing: named, tried again
  // at the next run.
  void uploadOver(const Entry& entry, const Headers& conditions) {
    if (!upload(entry, conditions)) {
      throw RefusedFile(texts::sync::kChangedDuringUploadRetried);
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

  // The server's file read with a version a write can be conditioned on: read again, after the
  // second in which a server names it weakly, until it has one. Throws RefusedFile when it never
  // has one, unless the server ignores conditions anyway.
  std::optional<HttpResponse> readForWrite(const std::string& path, const std::string& listed, std::string& version) {
    for (int read = 1;; ++read) {
      std::optional<HttpResponse> file = client_.getFile(path);
      if (!file) return std::nullopt;
      version = versionOf(*file, listed);
      if (isStrong(version) || outcome_.serverIgnoresConditions) return file;
      if (read == kStrongVersionReads) throw RefusedFile(texts::sync::kNoSafeVersion);
      std::this_thread::sleep_for(kWeakVersionWait);
    }
  }

  // The server's file and this device's entry may differ: read the server's version. The same
  // text, or the very version this device last exchanged or sent, is written over; another text
  // becomes a new entry titled "… (conflit)" and this device's stays under its id. A version
  // this device sent itself (its record lost when the process ended before committing it) is no
  // conflict. A server file that is not a readable entry is replaced by this device's.
  void resolveBothChanged(const Entry& entry, const std::string& listed) {
    const std::string fileName = entry.id + ".json";
    std::string version;
    const std::optional<HttpResponse> file = readForWrite(entryPath(fileName), listed, version);
    if (!file) {
      uploadOver(entry, kCreating);
      return;
    }
    std::optional<Entry> theirs;
    try {
      theirs = entryOf(fileName, *file);
    } catch (const UnreadableFile&) {
      uploadOver(entry, replacing(version));  // damaged on the server: the good copy here replaces it
      return;
    }
    if (*theirs == entry) {
      recordExchange(entry.id, listed, static_cast<std::int64_t>(file->body.size()), entry.dateModified);
      return;
    }
    const auto record = records_.find(entry.id);
    if (record != records_.end() && record->second.dateModified == entry.dateModified) {
      takeTheirs(entry, *theirs, listed);
      return;
    }
    const bool serverHoldsOurs = (record != records_.end() && theirs->dateModified == record->second.dateModified) ||
                                 ledger_.sent(entry.id, theirs->dateModified);
    if (!serverHoldsOurs) copyTheirs(entry.id, *theirs, version);
    uploadOver(serverHoldsOurs ? withTheirPhotos(entry, *theirs) : entry, replacing(version));
    forgetConflictCopy(entry.id);
  }

  // Changed here only by the store's marks (a photo added or removed, a folder's or tag's deletion)
  // while another device edited it: their edit is taken, with the photos added here, and sent
  // again at the next run when it differs from theirs.
  void takeTheirs(const Entry& entry, const Entry& theirs, const std::string& listed) {
    Entry taken = theirs;
    taken.photoIds = joinedPhotoIds(theirs.photoIds, entry.photoIds, deletedPhotos_);
    const SyncRecord record{.remoteTag = listed, .dateModified = theirs.dateModified, .changedHere = taken != theirs};
    if (syncJournal_.saveSyncedEntry(taken, record, entry.dateModified, store::OverChangedHere::yes)) wantPhotosOf(taken);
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

  // The server's version kept as a new entry, once for that version even when the run is cut
  // short before this device's entry is sent: the copy's origin is recorded before the copy.
  void copyTheirs(const std::string& id, const Entry& theirs, const std::string& version) {
    Json copies = conflictCopies();
    if (copies.contains(id) && sameVersion(copies[id].value("version", ""), version) &&
        journal_.getEntry(copies[id].value("copy", ""))) {
      return;
    }
    Entry copy = theirs;
    copy.id = store::generateId();
    copy.title += kConflictSuffix;
    copies[id] = {{"version", version}, {"copy", copy.id}};
    syncJournal_.setSyncValue(kConflictCopiesValue, copies.dump());
    journal_.saveEntry(copy);
    wantPhotosOf(copy);
    ledger_.markSending({{copy.id, copy.dateModified}});
    ++outcome_.conflicts;
    onOneFile("entries/" + copy.id + ".json", [&] { uploadOver(copy, kCreating); });
  }

  Json conflictCopies() {
    Json copies = Json::parse(syncJournal_.syncValue(kConflictCopiesValue).value_or(""), nullptr, false);
    return copies.is_object() ? copies : Json::object();
  }

  void forgetConflictCopy(const std::string& id) {
    Json copies = conflictCopies();
    if (copies.erase(id) > 0) syncJournal_.setSyncValue(kConflictCopiesValue, copies.dump());
  }

  // The entry a file holds. Throws UnreadableFile when it is not an entry the store accepts under
  // the file's id.
  static Entry entryOf(const std::string& fileName, const HttpResponse& file) {
    Entry entry;
    try {
      entry = store::entryFromJson(parseJson(file.body));
    } catch (const std::exception& error) {
      throw UnreadableFile(error.what());
    }
    if (entry.id != idOfFile(fileName)) throw UnreadableFile(texts::sync::entryIdMismatch(entry.id));
    return entry;
  }

  // The files come side by side; each is read and stored here, in the plan's order.
  void downloadEntries() {
    std::vector<const EntryStep*> downloads;
    std::vector<Transfers<std::optional<HttpResponse>>::Job> jobs;
    for (const auto& [id, step] : steps_) {
      if (step.action != EntryAction::download) continue;
      downloads.push_back(&step);
      jobs.push_back([path = entryPath(id + ".json")](const WebDavClient& c) { return c.getFile(path); });
    }
    Transfers<std::optional<HttpResponse>> transfers(client_, std::move(jobs));
    for (const EntryStep* step : downloads) {
      const std::string fileName = step->id + ".json";
      onOneFile("entries/" + fileName, [&] { download(fileName, transfers.next(), heldHere(step->id), *step); });
    }
    ledger_.commit();
  }

  void download(const std::string& fileName, const std::optional<HttpResponse>& file, const Entry* local,
                const EntryStep& step) {
    const RemoteItem& item = listing_.at(fileName);
    if (!file) return;
    // A damaged file is named; a device with an edit of its own replaces it when it sends that edit.
    const Entry remote = entryOf(fileName, *file);
    if (step.revived) {
      // Deleted here unseen of this edit: the deletion is dropped, the edit comes back.
      syncJournal_.forgetDeletions({step.id});
      withdrawn_.insert(step.id);
      ++outcome_.revivedEntries;
    }
    const SyncRecord record{.remoteTag = versionOf(item), .dateModified = remote.dateModified};
    if (local != nullptr && remote == *local) {
      recordExchange(step.id, record.remoteTag, item.size.value_or(-1), record.dateModified);  // already held here
      return;
    }
    const std::optional<store::TimeMs> replacing =
        local == nullptr ? std::nullopt : std::optional<store::TimeMs>(local->dateModified);
    if (!syncJournal_.saveSyncedEntry(remote, record, replacing)) return;
    wantPhotosOf(remote);
    learnVersionLater(step.id, record.remoteTag, item.size.value_or(-1), record.dateModified);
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
    outcome_.refusedFiles.insert(outcome_.refusedFiles.end(), downloads.refusedFiles.begin(),
                                 downloads.refusedFiles.end());
    received_ = readJson<std::vector<std::string>>(kPhotosReceivedValue);
    appendMissing(received_, downloads.stored);
    if (!downloads.stored.empty()) syncJournal_.setSyncValue(kPhotosReceivedValue, Json(received_).dump());
    if (downloads.waiting != waitingBefore) syncJournal_.setSyncValue(kPhotosWaitingValue, Json(downloads.waiting).dump());
    appendMissing(metadata_.photosSynced, received_);
  }

  // A value this program wrote as JSON; absent or unreadable, the empty value.
  template <typename Value>
  Value readJson(const char* name) {
    const Json json = Json::parse(syncJournal_.syncValue(name).value_or(""), nullptr, false);
    try {
      return json.get<Value>();
    } catch (const Json::exception&) {
      return Value();
    }
  }

  // Entries deleted elsewhere and unchanged here go; the deletions made here join the metadata,
  // and the tombstones of entries that came back leave it.
  void applyRemoteDeletions() {
    for (const auto& [id, step] : steps_) {
      if (step.action == EntryAction::deleteHere) syncJournal_.deleteSyncedEntry(id);
      if (step.action == EntryAction::reportDeleted) reported_.push_back(id);
    }
    mergeDeletions(metadata_.deleted);
  }

  // The tombstones of `deleted` (the server's, as read), with this run's deletions and without
  // the tombstones it withdrew.
  void mergeDeletions(const std::vector<std::string>& deleted) {
    std::vector<std::string> merged;
    for (const std::string& id : deleted) {
      if (!withdrawn_.count(id)) merged.push_back(id);
    }
    appendMissing(merged, reported_);
    metadata_.deleted = std::move(merged);
  }

  // Each photo not on the server yet, side by side; one the server refuses is named and sent
  // again next run.
  void uploadPhotos() {
    std::unordered_set<std::string> synced(metadata_.photosSynced.begin(), metadata_.photosSynced.end());
    std::map<std::string, std::vector<store::Photo>> byEntry;
    for (store::Photo& photo : journal_.getPhotoRecords()) byEntry[photo.entryId].push_back(std::move(photo));
    std::vector<store::Photo> sending;
    for (const store::EntryVersion& entry : local_) {
      const EntryStep* step = stepOf(entry.id);
      const auto photos = byEntry.find(entry.id);
      if ((step != nullptr && step->action == EntryAction::deleteHere) || photos == byEntry.end()) continue;
      for (store::Photo& photo : photos->second) {
        if (synced.insert(photo.id).second) sending.push_back(std::move(photo));
      }
    }
    std::vector<Transfers<PhotoSent>::Job> jobs;
    for (const store::Photo& photo : sending) {
      jobs.push_back([this, &photo](const WebDavClient& c) { return sendPhoto(c, photo); });
    }
    Transfers<PhotoSent> transfers(client_, std::move(jobs));
    for (const store::Photo& photo : sending) {
      onOneFile("photos/" + photo.id + ".webp", [&] {
        const PhotoSent sent = transfers.next();
        if (sent == PhotoSent::deletedMeanwhile) return;
        if (sent == PhotoSent::sent) ++outcome_.uploadedPhotos;
        metadata_.photosSynced.push_back(photo.id);
      });
    }
    for (const std::string& id : removedPhotos_) client_.deleteFile(photoPath(id));
  }

  enum class PhotoSent { sent, alreadyThere, deletedMeanwhile };

  // A photo's file is only ever created: one already there under its id is the same photo, sent
  // by a run that ended before the metadata named it.
  PhotoSent sendPhoto(const WebDavClient& client, const store::Photo& photo) const {
    const std::optional<std::string> picture = journal_.getPhotoPicture(photo.id, store::PhotoPicture::Full);
    if (!picture) return PhotoSent::deletedMeanwhile;
    try {
      client.putBlob(photoPath(photo.id), *picture, photo.mimeType, kCreating);
      return PhotoSent::sent;
    } catch (const WebDAVError& error) {
      if (!isPreconditionFailure(error)) throw;
      return PhotoSent::alreadyThere;
    }
  }

  static std::string photoPath(const std::string& id) { return "/photos/" + id + ".webp"; }

  // Written only over the server's copy read (a strong If-Match), or only where none is; when
  // the server's copy changed meanwhile, it is read and merged, and written again. A version the
  // server names only weakly is read again after its second. A run that changed neither list
  // writes nothing.
  void writeMetadata() {
    const bool unchanged = metadataOnServer_ && metadata_.deleted == metadataRead_.deleted &&
                           metadata_.photosSynced == metadataRead_.photosSynced;
    for (int attempt = 1; !unchanged; ++attempt) {
      metadata_.lastSync = hooks_.now();
      const bool conditional = !metadataOnServer_ || isStrong(metadataTag_) || outcome_.serverIgnoresConditions;
      if (conditional) {
        try {
          client_.putJSON(kMetadataPath, toJson(metadata_), metadataOnServer_ ? replacing(metadataTag_) : kCreating);
          break;
        } catch (const WebDAVError& error) {
          if (!isPreconditionFailure(error) || attempt == kMetadataAttempts) throw;
        }
      } else {
        if (attempt == kMetadataAttempts) throw std::runtime_error(texts::sync::unsafeWrite("_metadata.json"));
        std::this_thread::sleep_for(kWeakVersionWait);
      }
      rereadMetadata();
    }
    syncJournal_.setSyncValue(kWithdrawingValue, "[]");
    keepTombstones();
  }

  void rereadMetadata() {
    const std::optional<HttpResponse> file = client_.getFile(kMetadataPath);
    metadataOnServer_ = file.has_value();
    if (!file) return;
    const SyncMetadata theirs = metadataFromJson(parseJson(file->body));
    metadataTag_ = versionOf(*file, {});
    mergeDeletions(theirs.deleted);
    appendMissing(metadata_.photosSynced, theirs.photosSynced);
  }

  // Deletions made here: the metadata names them now, so their files can go.
  void removeDeletedFiles() {
    for (const std::string& id : reported_) {
      if (listing_.count(id + ".json")) client_.deleteFile(entryPath(id + ".json"));
    }
    syncJournal_.forgetDeletions(reported_);
  }

  store::JournalDatabase& journal_;
  store::SyncJournal syncJournal_;
  const WebDavClient& client_;
  const SyncRunHooks& hooks_;
  SyncOutcome outcome_;
  std::map<std::string, RemoteItem> top_;
  SyncMetadata metadata_;
  SyncMetadata metadataRead_;  // as read at the start
  std::string metadataTag_;
  bool metadataOnServer_ = false;
  std::vector<store::EntryVersion> local_;  // the entries stored here, as the plan sees them
  std::map<std::string, Entry> entries_;    // those the plan exchanges, read whole
  std::map<std::string, SyncRecord> records_;
  std::vector<std::string> pending_;
  std::map<std::string, RemoteItem> listing_;
  std::map<std::string, EntryStep> steps_;
  std::set<std::string> withdrawn_;     // tombstones this run takes out of the metadata
  std::vector<std::string> reported_;   // deletions made here that this run writes to the metadata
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
