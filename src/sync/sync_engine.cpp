/*
 * Runs the journal's synchronisation and keeps the state the page shows. A run is claimed under
 * the mutex (claimRun, or startSync for a job), then runClaimed gets the cached WebDAV client,
 * reports each step through show and ends in finish or fail. A Release guard clears the running
 * flag and job id however the run ends. The mutex guards state_, successAt_, running_,
 * runningJobId_ and client_. A success stays shown until successShownFor has passed on the steady
 * clock, and after that syncState reports idle.
 */
#include "sync/sync_engine.hpp"

#include "common/user_texts.hpp"
#include "store/sync_journal.hpp"
#include "sync/condition_probe.hpp"
#include "sync/sync_account.hpp"
#include "sync/sync_error_text.hpp"

namespace brivane::sync {
namespace {

// Key of the sync value that holds the last success's wall time in milliseconds; the constructor
// reads it and finish writes it.
constexpr const char* kLastSyncValue = "lastSync";

// Thrown from the progress hook when the job asks to stop, so runSync unwinds and fail shows
// kStopped through the std::exception branch of syncErrorText.
struct StopRequested : std::runtime_error {
  StopRequested() : std::runtime_error(texts::sync::kStopped) {}
};

// The certificate to offer for trust when the run failed on it.
std::optional<ServerCertificate> untrustedCertificateOf(std::exception_ptr failure, const std::string& address) {
  // Rethrowing is how the exception_ptr's type is tested: only a certificate refusal yields a
  // certificate to offer, and any other failure yields none.
  try {
    std::rethrow_exception(failure);
  } catch (const HttpCertificateRefused& error) {
    return offeredCertificate(address, error.fingerprint());
  } catch (...) {
    return std::nullopt;
  }
}

// What the run did, as the dialog shows it.
std::string successDetails(const SyncOutcome& outcome) {
  return texts::sync::synced(outcome.uploadedEntries, outcome.uploadedPhotos, outcome.conflicts, outcome.revivedEntries);
}

}  // namespace

SyncEngine::SyncEngine(store::JournalDatabase& journal, SyncEngineOptions options)
    : journal_(journal), options_(std::move(options)) {
  // A journal that cannot be opened fails its own requests; the engine starts without a last sync.
  try {
    // The flag is the negation of what the last check recorded; a lastSync value that std::stoll
    // cannot read throws and is swallowed with the rest.
    state_.serverIgnoresConditions = !lastCheckedServerHonoursConditions(journal_);
    if (const auto lastSync = store::SyncJournal(journal_).syncValue(kLastSyncValue)) state_.lastSync = std::stoll(*lastSync);
  } catch (const std::exception&) {
  }
}

SyncState SyncEngine::syncState() const {
  const std::lock_guard lock(mutex_);
  SyncState state = state_;
  // Example: with successShownFor at 3000 ms, a read 3.5 s after finish set successAt_ comes back
  // idle, with progress 0 and no details, and lastSync is kept; state_ itself still says success.
  if (state.status == "success" && successAt_ && options_.steadyNow() - *successAt_ >= options_.successShownFor) {
    state.status = "idle";
    state.progress = 0;
    state.details.clear();
  }
  return state;
}

bool SyncEngine::claimRun() {
  const std::lock_guard lock(mutex_);
  // A second caller gets false and runs nothing while a run is under way.
  if (running_) return false;
  running_ = true;
  successAt_.reset();  // a pending return to idle never overwrites this run's state
  return true;
}

bool SyncEngine::sync(JobContext* job) {
  if (!claimRun()) return false;
  runClaimed(job);
  return true;
}

std::string SyncEngine::startSync(JobRegistry& jobs) {
  const std::lock_guard lock(mutex_);
  // A start while running returns the running job's id rather than starting a new job, so two
  // callers follow the same run.
  if (running_) return runningJobId_;
  running_ = true;
  successAt_.reset();
  // running_ is set before the job starts, so claimRun and another startSync see the run at once;
  // the job's result is the state read after runClaimed returns.
  runningJobId_ = jobs.start([this](JobContext& job) {
    runClaimed(&job);
    return nlohmann::ordered_json{{"syncState", toJson(syncState())}};
  });
  return runningJobId_;
}

std::shared_ptr<const WebDavClient> SyncEngine::client() {
  // The account is read before the mutex is taken; a provider other than nextcloud, or any empty
  // field, gives no client, which runClaimed shows as not configured.
  const SyncAccount account = readSyncAccount(journal_, credentials_);
  if (journal_.getSettings().syncProvider != "nextcloud" || account.url.empty() || account.username.empty() ||
      account.password.empty()) {
    return nullptr;
  }
  const std::optional<ServerCertificate> trusted = readTrustedCertificate(journal_);
  const std::lock_guard lock(mutex_);
  // The client is built once and kept until resetClient or trustCertificate drops it, so saved
  // settings reach it only after a reset.
  if (!client_) {
    client_ = std::make_shared<const WebDavClient>(
        WebDavConfig{.baseUrl = account.url, .username = account.username, .password = account.password, .davPath = std::nullopt},
        options_.limits, trusted);
  }
  return client_;
}

void SyncEngine::show(const std::function<void(SyncState&)>& change, JobContext* job) {
  int progress = 0;
  {
    const std::lock_guard lock(mutex_);
    change(state_);
    progress = state_.progress;
  }
  // Progress is copied under the lock and passed to the job after the lock is released, so the
  // job's callback never runs while holding mutex_.
  if (job) job->setProgress(progress);
}

void SyncEngine::runClaimed(JobContext* job) {
  // Its destructor clears running_ and runningJobId_ on every way out of runClaimed, including the
  // early returns below.
  struct Release {
    SyncEngine& engine;
    ~Release() {
      const std::lock_guard lock(engine.mutex_);
      engine.running_ = false;
      engine.runningJobId_.clear();
    }
  } release{*this};

  std::shared_ptr<const WebDavClient> webdav;
  // Shared by both failure paths: a certificate is offered only when a client exists, checked
  // against that client's base URL.
  const auto fail = [&](std::exception_ptr failure) {
    show([&](SyncState& state) {
      state.status = "error";
      state.progress = 0;
      state.error = syncErrorText(failure);
      state.untrustedCertificate = webdav ? untrustedCertificateOf(failure, webdav->config().baseUrl) : std::nullopt;
    }, job);
  };
  try {
    // client() can throw when the store fails; catching it here keeps sync() from throwing.
    webdav = client();
  } catch (...) {
    fail(std::current_exception());
    return;
  }
  if (!webdav) {
    show([](SyncState& state) {
      state.status = "error";
      state.error = texts::sync::kNotConfigured;
    }, job);
    return;
  }
  show([](SyncState& state) {
    state.status = "syncing";
    state.progress = 0;
    state.details = texts::sync::kConnecting;
    // Clears the previous run's error and certificate offer, so the dialog shows only this run's
    // outcome.
    state.error.reset();
    state.untrustedCertificate.reset();
  }, job);
  try {
    const SyncRunHooks hooks{
        .show =
            [&](const std::string& details, int progress) {
              // Stop is checked only at each progress report; the exception ends in fail below.
              if (job && job->stopRequested()) throw StopRequested();
              show([&](SyncState& state) {
                state.details = details;
                state.progress = progress;
              }, job);
            },
        .now = options_.wallNow};
    finish(runSync(journal_, *webdav, hooks), job);
  } catch (...) {
    fail(std::current_exception());
  }
}

void SyncEngine::finish(const SyncOutcome& outcome, JobContext* job) {
  // Recorded whatever the outcome, and with no job, so no progress is reported for this change.
  show([&](SyncState& state) { state.serverIgnoresConditions = outcome.serverIgnoresConditions; }, nullptr);
  // When files were left aside, the run ends as an error that still lists what was exchanged, and
  // lastSync is not advanced.
  if (!outcome.unreadableFiles.empty() || !outcome.refusedFiles.empty()) {
    show([&](SyncState& state) {
      state.status = "error";
      state.progress = 0;
      state.details = successDetails(outcome);
      state.error = texts::sync::filesLeftAside(outcome.unreadableFiles, outcome.refusedFiles);
    }, job);
    return;
  }
  const std::int64_t now = options_.wallNow();
  // The time is written to the journal before the state shows success, so it survives a restart.
  store::SyncJournal(journal_).setSyncValue(kLastSyncValue, std::to_string(now));
  show([&](SyncState& state) {
    state.status = "success";
    state.lastSync = now;
    state.progress = 100;
    state.details = successDetails(outcome);
  }, job);
  const std::lock_guard lock(mutex_);
  // Starts the countdown that syncState checks before it turns success back into idle.
  successAt_ = options_.steadyNow();
}

ConnectionTestResult SyncEngine::testConnection(const WebDavConfig& config) {
  // Uses a fresh client built from the dialog's config rather than the cached one, so a test never
  // replaces the client used by runs.
  return WebDavClient(config, options_.limits, readTrustedCertificate(journal_)).testConnection();
}

void SyncEngine::trustCertificate(const ServerCertificate& certificate) {
  saveTrustedCertificate(journal_, certificate);
  // Dropping the cached client makes the next run build one that carries the newly trusted
  // certificate.
  resetClient();
}

void SyncEngine::markDeleted(const std::string& id) { store::SyncJournal(journal_).recordDeletion(id); }

void SyncEngine::resetClient() {
  const std::lock_guard lock(mutex_);
  client_.reset();
}

}  // namespace brivane::sync
