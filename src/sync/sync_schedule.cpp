/*
 * Keeps two due times, a regular one and an optional one set by the latest change; the earlier of
 * them is due, and ran() clears the second.
 */
#include "sync/sync_schedule.hpp"

#include <algorithm>

namespace brivane::sync {

SyncSchedule::SyncSchedule(TimePoint start, SyncIntervals intervals) : intervals_(intervals), regular_(start) {}

void SyncSchedule::journalChanged(TimePoint now) { afterChange_ = now + intervals_.afterChange; }

SyncSchedule::TimePoint SyncSchedule::nextDue() const {
  return afterChange_ ? std::min(regular_, *afterChange_) : regular_;
}

void SyncSchedule::ran(TimePoint now) {
  regular_ = now + intervals_.every;
  afterChange_.reset();
}

}  // namespace brivane::sync
