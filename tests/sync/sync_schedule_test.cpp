// When the automatic sync runs, on a clock the test moves: no test waits for real time to pass.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "sync/automatic_sync.hpp"
#include "sync/sync_schedule.hpp"

namespace brivane::sync {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;
using TimePoint = SyncSchedule::TimePoint;

const TimePoint t0{std::chrono::hours(100)};

TEST(SyncSchedule, RunsAtStartThenEveryQuarterOfAnHour) {
  SyncSchedule schedule(t0);
  EXPECT_TRUE(schedule.isDue(t0));
  schedule.ran(t0 + seconds(2));
  EXPECT_EQ(schedule.nextDue(), t0 + seconds(2) + minutes(15));
  EXPECT_FALSE(schedule.isDue(t0 + minutes(15)));
  EXPECT_TRUE(schedule.isDue(t0 + seconds(2) + minutes(15)));
}

// Each change puts the run back to 30 s after it: a burst of edits makes one run. That run counts
// as the regular one too.
TEST(SyncSchedule, RunsHalfAMinuteAfterTheLastChange) {
  SyncSchedule schedule(t0);
  schedule.ran(t0);
  schedule.journalChanged(t0 + minutes(1));
  schedule.journalChanged(t0 + minutes(1) + seconds(20));
  EXPECT_EQ(schedule.nextDue(), t0 + minutes(1) + seconds(50));
  EXPECT_FALSE(schedule.isDue(t0 + minutes(1) + seconds(49)));
  schedule.ran(t0 + minutes(1) + seconds(50));
  EXPECT_EQ(schedule.nextDue(), t0 + minutes(16) + seconds(50));

  // A change just before the regular run does not put the regular run back.
  schedule.journalChanged(t0 + minutes(16) + seconds(40));
  EXPECT_EQ(schedule.nextDue(), t0 + minutes(16) + seconds(50));
}

// The thread, on a clock the test moves and a sync that only counts.
class AutomaticSyncThread : public ::testing::Test {
 protected:
  void moveClockTo(TimePoint time) {
    now_ = time.time_since_epoch().count();
    automatic_.wake();
  }

  // Waits until the thread has looked at the settings `asked` times and started `runs` runs (the
  // test's time limit applies, not a duration of its own).
  void await(int asked, int runs) {
    std::unique_lock lock(mutex_);
    seen_.wait(lock, [&] { return asked_ >= asked && runs_ >= runs; });
  }

  void count(int& counter) {
    {
      const std::lock_guard lock(mutex_);
      ++counter;
    }
    seen_.notify_all();
  }

  std::atomic<TimePoint::rep> now_{t0.time_since_epoch().count()};
  std::atomic<bool> wanted_{true};
  std::mutex mutex_;
  std::condition_variable seen_;
  int asked_ = 0;
  int runs_ = 0;
  // Last: its thread stops before the counters go.
  AutomaticSync automatic_{[this] {
                             const bool wanted = wanted_;
                             count(asked_);
                             return wanted;
                           },
                           [this] { count(runs_); },
                           {.intervals = {}, .now = [this] { return TimePoint(TimePoint::duration(now_.load())); }}};
};

TEST_F(AutomaticSyncThread, NothingRunsBeforeTheHostStartsIt) {
  automatic_.journalChanged();
  moveClockTo(t0 + minutes(30));
  EXPECT_EQ(runs_, 0);
  EXPECT_EQ(asked_, 0);
}

TEST_F(AutomaticSyncThread, RunsAtStartAfterAChangeAndOnTheQuarterHour) {
  automatic_.start();
  await(1, 1);
  automatic_.journalChanged();
  moveClockTo(t0 + seconds(30));
  await(2, 2);
  moveClockTo(t0 + seconds(30) + minutes(15));
  await(3, 3);
}

// Turned off, or without an account: the due times pass and nothing runs; turned on again, the
// next due time runs.
TEST_F(AutomaticSyncThread, RunsOnlyWhenWantedAtTheDueTime) {
  wanted_ = false;
  automatic_.start();
  await(1, 0);
  automatic_.journalChanged();
  moveClockTo(t0 + seconds(30));
  await(2, 0);

  wanted_ = true;
  moveClockTo(t0 + seconds(30) + minutes(15));
  await(3, 1);
  const std::lock_guard lock(mutex_);
  EXPECT_EQ(runs_, 1);
}

}  // namespace
}  // namespace brivane::sync
