/*
 * Exercises JobRegistry, which runs a callable in the background and lets callers poll its status
 * by id. A job reports progress through its JobContext. It ends as done, with the returned JSON
 * added to its status, or as failed, with the exception's message. It can check stopRequested to
 * end early when the registry is destroyed. Tests hold the job at known points with promises, and
 * waitUntilFinished polls until the state leaves Running.
 */
#include "common/job_registry.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace brivane {
namespace {

using State = JobStatus::State;

// Polls like the page does until the job has left the running state.
JobStatus waitUntilFinished(const JobRegistry& jobs, const std::string& id) {
  // Checks every 5 ms and returns as soon as the status is absent or no longer Running.
  for (;;) {
    const auto status = jobs.status(id);
    if (!status || status->state != State::Running) return *status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(JobRegistryTest, ReportsProgressWhileRunningThenTheResult) {
  JobRegistry jobs;
  std::promise<void> progressed;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The promises hold the job between its two setProgress calls. The status is read only after
  // progress 42 is set, and the job may finish only after that read, so the running snapshot is
  // always the same.
  const std::string id = jobs.start([&](JobContext& job) {
    job.setProgress(42);
    progressed.set_value();
    released.wait();
    job.setProgress(100);
    return nlohmann::ordered_json{{"fileName", "journal.zip"}};
  });
  progressed.get_future().wait();
  const auto running = jobs.status(id);
  ASSERT_TRUE(running);
  // A running status carries only state and progress. Result fields appear once the job is done,
  // after those two keys.
  EXPECT_EQ(toJson(*running), (nlohmann::ordered_json{{"state", "running"}, {"progress", 42}}));
  release.set_value();
  EXPECT_EQ(toJson(waitUntilFinished(jobs, id)),
            (nlohmann::ordered_json{{"state", "done"}, {"progress", 100}, {"fileName", "journal.zip"}}));
}

TEST(JobRegistryTest, KeepsTheFailureOfAJob) {
  JobRegistry jobs;
  // The progress set before the throw stays in the failed status, beside the exception's message
  // under "error".
  const std::string id = jobs.start([](JobContext& job) -> nlohmann::ordered_json {
    job.setProgress(30);
    throw std::runtime_error("cannot write the archive: No space left on device");
  });
  EXPECT_EQ(toJson(waitUntilFinished(jobs, id)),
            (nlohmann::ordered_json{
                {"state", "failed"}, {"progress", 30}, {"error", "cannot write the archive: No space left on device"}}));
}

TEST(JobRegistryTest, UnknownIdsHaveNoStatus) {
  JobRegistry jobs;
  EXPECT_FALSE(jobs.status("1"));
  EXPECT_FALSE(jobs.status("abc"));
  EXPECT_FALSE(jobs.status(""));
  const std::string id = jobs.start([](JobContext&) { return nlohmann::ordered_json(); });
  EXPECT_EQ(waitUntilFinished(jobs, id).state, State::Done);
  // Ids match exactly, so appending a character to a real id finds nothing.
  EXPECT_FALSE(jobs.status(id + "0"));
}

// sawStop is read right after the block with no further waiting. The registry's destruction must
// therefore request the stop and wait for the job to end.
TEST(JobRegistryTest, AsksRunningJobsToStopWhenItGoes) {
  std::promise<void> started;
  std::atomic<bool> sawStop = false;
  {
    JobRegistry jobs;
    jobs.start([&](JobContext& job) -> nlohmann::ordered_json {
      started.set_value();
      while (!job.stopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      sawStop = true;
      throw std::runtime_error("stopped");
    });
    started.get_future().wait();
  }
  EXPECT_TRUE(sawStop);
}

// Each of the 40 jobs is waited for before the next starts, so all of them are finished. The first
// one gone and the last one kept shows that old finished jobs are dropped before new ones.
TEST(JobRegistryTest, ForgetsOnlyTheOldestFinishedJobs) {
  JobRegistry jobs;
  std::vector<std::string> ids;
  for (int i = 0; i < 40; ++i) {
    ids.push_back(jobs.start([i](JobContext&) { return nlohmann::ordered_json{{"n", i}}; }));
    waitUntilFinished(jobs, ids.back());
  }
  EXPECT_FALSE(jobs.status(ids.front()));
  EXPECT_EQ(jobs.status(ids.back())->result, (nlohmann::ordered_json{{"n", 39}}));
}

}  // namespace
}  // namespace brivane
