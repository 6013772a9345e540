#pragma once
// SyncEngine: the one synchronisation of the journal with the user's Nextcloud or ownCloud
// server. One per process, one run at a time: a run asked for while one is under way is that
// run. The state it shows (SyncState) is followed by the page; the last success's time is kept
// in the journal across restarts.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/job_registry.hpp"
#include "store/journal_database.hpp"
#include "sync/credential_store.hpp"
#include "sync/sync_run.hpp"
#include "sync/sync_state.hpp"
#include "sync/webdav_client.hpp"

namespace brivane::sync {

struct SyncEngineOptions {
  HttpTimeLimits limits;
  // How long a success shows before the state returns to idle.
  std::chrono::milliseconds successShownFor{3000};
  std::function<std::chrono::steady_clock::time_point()> steadyNow = [] { return std::chrono::steady_clock::now(); };
  // Milliseconds since the Unix epoch.
  std::function<std::int64_t()> wallNow = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
};

class SyncEngine {
 public:
  explicit SyncEngine(store::JournalDatabase& journal, SyncEngineOptions options = {});
  SyncEngine(const SyncEngine&) = delete;
  SyncEngine& operator=(const SyncEngine&) = delete;

  SyncState syncState() const;

  // Runs one synchronisation on the calling thread; never throws (the outcome is in the state).
  // False, at once, when a run is already under way.
  bool sync(JobContext* job = nullptr);
  // Starts a run as a job of the registry, or finds the one under way: its job id either way.
  // The job's result is {"syncState": …} as the run ended.
  std::string startSync(JobRegistry& jobs);

  // The connection test of a new client for the address and credentials typed in the dialog,
  // with the trusted certificate when it is that address's server's.
  ConnectionTestResult testConnection(const WebDavConfig& config);
  // Trusts that certificate for its server from now on, instead of any trusted before; the next
  // run builds its client anew. Throws std::invalid_argument for an unreadable one.
  void trustCertificate(const ServerCertificate& certificate);
  // Records the id as deleted: the next run lists it on the server and removes its file.
  void markDeleted(const std::string& id);
  // The next run builds its client from the settings as saved then.
  void resetClient();

  const CredentialStore& credentials() const { return credentials_; }

 private:
  bool claimRun();
  void runClaimed(JobContext* job);
  std::shared_ptr<const WebDavClient> client();
  void show(const std::function<void(SyncState&)>& change, JobContext* job);
  void finish(const SyncOutcome& outcome, JobContext* job);

  store::JournalDatabase& journal_;
  SyncEngineOptions options_;
  CredentialStore credentials_;

  mutable std::mutex mutex_;
  SyncState state_;
  std::optional<std::chrono::steady_clock::time_point> successAt_;
  bool running_ = false;
  std::string runningJobId_;
  std::shared_ptr<const WebDavClient> client_;
};

}  // namespace brivane::sync
