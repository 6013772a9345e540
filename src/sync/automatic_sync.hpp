#pragma once
// The automatic sync: a thread of its own that starts a run whenever the schedule says one is due
// (see SyncSchedule), if the person wants it then (an account saved, the automatic sync on).
// Nothing happens before start(), so that only a host, never a test of other parts, syncs by itself.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "sync/sync_schedule.hpp"

namespace brivane::sync {

struct AutomaticSyncOptions {
  SyncIntervals intervals{};
  std::function<SyncSchedule::TimePoint()> now = [] { return std::chrono::steady_clock::now(); };
};

class AutomaticSync {
 public:
  // wanted: whether a run due now should be made (read at each due time); run: starts one, and
  // may return before it ends. Both are called on the automatic sync's thread.
  AutomaticSync(std::function<bool()> wanted, std::function<void()> run, AutomaticSyncOptions options = {});
  ~AutomaticSync();
  AutomaticSync(const AutomaticSync&) = delete;
  AutomaticSync& operator=(const AutomaticSync&) = delete;

  // Starts the thread, with a run due at once. A second call changes nothing.
  void start();
  // The journal changed: a run is due after the quiet time. Quick, and safe from any thread, also
  // after this object is gone (see changeListener).
  void journalChanged();
  // A function that calls journalChanged for as long as this object lives and does nothing after:
  // the journal's listeners live as long as the journal.
  std::function<void()> changeListener() const;
  // Reads the clock again before the due time: after the clock moved (tests) or the system slept.
  void wake();

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wakeUp;
    std::optional<SyncSchedule> schedule;  // from start()
    bool stopping = false;
  };

  void loop();

  std::function<bool()> wanted_;
  std::function<void()> run_;
  AutomaticSyncOptions options_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::thread thread_;
};

}  // namespace brivane::sync
