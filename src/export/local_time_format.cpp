#include "export/local_time_format.hpp"

#include <ctime>
#include <stdexcept>

namespace brivane::exporting {
namespace {

// The French names are fixed texts of the product, not the user's locale: a table keeps them
// identical on every system, whatever locales are installed.
constexpr const char* kWeekdays[] = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
constexpr const char* kMonths[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                   "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};

std::tm localTime(store::TimeMs time) {
  // Whole seconds, rounded down so that times before the epoch fall in the right second.
  const std::time_t seconds = static_cast<std::time_t>(time / 1000 - (time % 1000 < 0 ? 1 : 0));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) {
    throw std::runtime_error("cannot convert the time " + std::to_string(time) + " ms to local time");
  }
  return local;
}

std::string twoDigits(int value) {
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string formatFrenchDateTime(store::TimeMs time) {
  const std::tm local = localTime(time);
  return std::string(kWeekdays[local.tm_wday]) + " " + std::to_string(local.tm_mday) + " " + kMonths[local.tm_mon] +
         " " + std::to_string(local.tm_year + 1900) + " à " + twoDigits(local.tm_hour) + ":" + twoDigits(local.tm_min);
}

std::string formatLocalDate(store::TimeMs time) {
  const std::tm local = localTime(time);
  return std::to_string(local.tm_year + 1900) + "-" + twoDigits(local.tm_mon + 1) + "-" + twoDigits(local.tm_mday);
}

}  // namespace brivane::exporting
