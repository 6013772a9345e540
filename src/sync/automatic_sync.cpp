#include "sync/automatic_sync.hpp"

#include <exception>

namespace brivane::sync {

AutomaticSync::AutomaticSync(std::function<bool()> wanted, std::function<void()> run, AutomaticSyncOptions options)
    : wanted_(std::move(wanted)), run_(std::move(run)), options_(std::move(options)) {}

AutomaticSync::~AutomaticSync() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wakeUp.notify_all();
  if (thread_.joinable()) thread_.join();
}

void AutomaticSync::start() {
  {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->schedule) return;
    shared_->schedule.emplace(options_.now(), options_.intervals);
  }
  thread_ = std::thread([this] { loop(); });
}

void AutomaticSync::journalChanged() { changeListener()(); }

std::function<void()> AutomaticSync::changeListener() const {
  return [shared = shared_, now = options_.now] {
    {
      const std::lock_guard lock(shared->mutex);
      if (!shared->schedule || shared->stopping) return;
      shared->schedule->journalChanged(now());
    }
    shared->wakeUp.notify_all();
  };
}

void AutomaticSync::wake() {
  // Under the lock: the thread is then either waiting, or yet to read the clock.
  const std::lock_guard lock(shared_->mutex);
  shared_->wakeUp.notify_all();
}

void AutomaticSync::loop() {
  std::unique_lock lock(shared_->mutex);
  while (!shared_->stopping) {
    const SyncSchedule::TimePoint now = options_.now();
    if (!shared_->schedule->isDue(now)) {
      shared_->wakeUp.wait_for(lock, shared_->schedule->nextDue() - now);
      continue;
    }
    shared_->schedule->ran(now);
    lock.unlock();
    try {
      if (wanted_()) run_();
    } catch (const std::exception&) {
      // The settings could not be read or the run not started: the next due time tries again.
    }
    lock.lock();
  }
}

}  // namespace brivane::sync
