#pragma once
// Long work started by one API request (an export, a photo batch, a sync run) runs on its own
// thread; the page follows it by polling the job's status with its id. The registry belongs to
// the process's services; when it goes, it asks running jobs to stop and waits for them.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace brivane {

// What a running job's work sees of its job.
class JobContext {
 public:
  virtual ~JobContext() = default;
  // 0 to 100, as the page shows it.
  virtual void setProgress(int percent) = 0;
  // True once the process is closing: the work should end (by throwing) at its next step.
  virtual bool stopRequested() const = 0;
};

struct JobStatus {
  enum class State { Running, Done, Failed };
  State state = State::Running;
  int progress = 0;
  nlohmann::ordered_json result;  // what the work returned, once done (an object or null)
  std::string error;              // what the work threw, once failed
};

// {"state": "running" | "done" | "failed", "progress": n, the result's members, "error": "…"}
nlohmann::ordered_json toJson(const JobStatus& status);

class JobRegistry {
 public:
  using Work = std::function<nlohmann::ordered_json(JobContext& job)>;

  JobRegistry() = default;
  ~JobRegistry();
  JobRegistry(const JobRegistry&) = delete;
  JobRegistry& operator=(const JobRegistry&) = delete;

  // Starts the work on a new thread; returns the job's id.
  std::string start(Work work);
  // None for an unknown id, or for a finished job forgotten after many later ones.
  std::optional<JobStatus> status(const std::string& id) const;

 private:
  class Job;
  void forgetOldFinishedJobs();

  mutable std::mutex mutex_;
  std::map<std::uint64_t, std::shared_ptr<Job>> jobs_;  // by id, oldest first
  std::uint64_t nextId_ = 1;
};

}  // namespace brivane
