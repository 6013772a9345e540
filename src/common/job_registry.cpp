/*
 * Runs each job's work on its own thread and keeps the job by numeric id until it is forgotten. A
 * Job records progress, result or failure under its own mutex, while the registry's mutex guards
 * the map, and status copies a job's state out. Finished jobs beyond the most recent 32 are joined
 * and dropped each time a new job starts.
 */
#include "common/job_registry.hpp"

#include <vector>

namespace brivane {
namespace {

// Finished jobs are kept this many at most, so that a page polling late still finds its result.
constexpr std::size_t kKeptFinishedJobs = 32;

}  // namespace

class JobRegistry::Job final : public JobContext {
 public:
  void setProgress(int percent) override {
    std::lock_guard lock(mutex_);
    status_.progress = percent;
  }
  // Read without the job's mutex, since the flag is atomic.
  bool stopRequested() const override { return stop_; }

  void run(const Work& work) {
    // An exception of any type ends the job as Failed with a message, so no throw escapes the
    // thread.
    try {
      nlohmann::ordered_json result = work(*this);
      std::lock_guard lock(mutex_);
      status_.result = std::move(result);
      status_.state = JobStatus::State::Done;
    } catch (const std::exception& failure) {
      finishFailed(failure.what());
    } catch (...) {
      finishFailed("unknown failure");
    }
  }
  JobStatus status() const {
    std::lock_guard lock(mutex_);
    return status_;
  }
  bool finished() const { return status().state != JobStatus::State::Running; }
  void requestStop() { stop_ = true; }

  std::thread thread;

 private:
  void finishFailed(const std::string& error) {
    std::lock_guard lock(mutex_);
    status_.error = error;
    status_.state = JobStatus::State::Failed;
  }

  mutable std::mutex mutex_;
  JobStatus status_;
  std::atomic<bool> stop_ = false;
};

nlohmann::ordered_json toJson(const JobStatus& status) {
  static const char* const kStates[] = {"running", "done", "failed"};
  // The names are indexed by the enum's order: Running, Done, Failed.
  nlohmann::ordered_json json{{"state", kStates[static_cast<int>(status.state)]}, {"progress", status.progress}};
  if (status.result.is_object()) {
    // An object result's members are added at the top level, after state and progress.
    for (const auto& [key, value] : status.result.items()) json[key] = value;
  }
  if (status.state == JobStatus::State::Failed) json["error"] = status.error;
  return json;
}

JobRegistry::~JobRegistry() {
  std::lock_guard lock(mutex_);
  // Every job is asked to stop before any is joined, so all can wind down while the first is
  // waited for.
  for (auto& [id, job] : jobs_) job->requestStop();
  for (auto& [id, job] : jobs_) {
    if (job->thread.joinable()) job->thread.join();
  }
}

std::string JobRegistry::start(Work work) {
  std::lock_guard lock(mutex_);
  forgetOldFinishedJobs();
  const std::uint64_t id = nextId_++;
  auto job = std::make_shared<Job>();
  // The thread holds a plain pointer; the shared_ptr in the map keeps the job alive, and the map
  // drops it only after joining the thread.
  job->thread = std::thread([job = job.get(), work = std::move(work)] { job->run(work); });
  jobs_.emplace(id, std::move(job));
  return std::to_string(id);
}

std::optional<JobStatus> JobRegistry::status(const std::string& id) const {
  std::uint64_t key = 0;
  try {
    std::size_t used = 0;
    key = std::stoull(id, &used);
    // The whole id must be consumed: "12x" finds nothing.
    if (used != id.size()) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  std::lock_guard lock(mutex_);
  const auto found = jobs_.find(key);
  if (found == jobs_.end()) return std::nullopt;
  return found->second->status();
}

void JobRegistry::forgetOldFinishedJobs() {
  std::vector<std::uint64_t> finished;
  for (const auto& [id, job] : jobs_) {
    if (job->finished()) finished.push_back(id);
  }
  // finished is in map order, oldest first; example: with 35 finished jobs, i runs 0 to 2,
  // removing the oldest 3 and keeping 32.
  for (std::size_t i = 0; i + kKeptFinishedJobs < finished.size(); ++i) {
    const auto found = jobs_.find(finished[i]);
    // The state is set at the end of run, so this join waits at most for the thread to return.
    found->second->thread.join();
    jobs_.erase(found);
  }
}

}  // namespace brivane
