#pragma once
// When the journal syncs by itself: at start, every 15 minutes, and 30 seconds after the journal
// last changed (each change puts that run back, so a burst of edits makes one run). Only the
// timing: the owner tells it the time, and runs the sync when it says one is due.
#include <chrono>
#include <optional>

namespace brivane::sync {

struct SyncIntervals {
  std::chrono::milliseconds every = std::chrono::minutes(15);
  std::chrono::milliseconds afterChange = std::chrono::seconds(30);
};

class SyncSchedule {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // A run is due at once: the one at start.
  explicit SyncSchedule(TimePoint start, SyncIntervals intervals = {});

  void journalChanged(TimePoint now);
  TimePoint nextDue() const;
  bool isDue(TimePoint now) const { return now >= nextDue(); }
  // A run was made (or passed over) at `now`: the next regular one counts from it, and the
  // changes so far are in it.
  void ran(TimePoint now);

 private:
  SyncIntervals intervals_;
  TimePoint regular_;
  std::optional<TimePoint> afterChange_;
};

}  // namespace brivane::sync
