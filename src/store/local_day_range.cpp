#include "store/local_day_range.hpp"

#include <ctime>

namespace brivane::store {
namespace {

// Local wall-clock time to epoch milliseconds; out-of-range days and months roll over as in
// JavaScript's Date constructor (day 0 is the last day of the previous month).
TimeMs localTime(int year, int monthIndex, int day, int hour, int minute, int second) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = monthIndex;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;  // let the zone's rules decide
  return static_cast<TimeMs>(std::mktime(&fields)) * 1000;
}

}  // namespace

std::pair<TimeMs, TimeMs> localDayRange(int year, std::optional<int> month, std::optional<int> day) {
  const int monthIndex = month.value_or(1) - 1;
  const TimeMs start = localTime(year, monthIndex, day.value_or(1), 0, 0, 0);
  TimeMs end;
  if (day) {
    end = localTime(year, monthIndex, *day, 23, 59, 59);
  } else if (month) {
    end = localTime(year, monthIndex + 1, 0, 23, 59, 59);
  } else {
    end = localTime(year, 11, 31, 23, 59, 59);
  }
  return {start, end};
}

}  // namespace brivane::store
