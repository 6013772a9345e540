#pragma once
#include <optional>
#include <utility>

#include "store/records.hpp"

namespace brivane::store {

// The times getEntriesByDate covers, in the process's local time zone: from the given day (the
// 1st, January when absent) at 00:00:00.000 to the day's, month's or year's last day at
// 23:59:59.000, both included. Daylight-saving changes are those of the local zone.
std::pair<TimeMs, TimeMs> localDayRange(int year, std::optional<int> month, std::optional<int> day);

}  // namespace brivane::store
