#include "export/local_time_format.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <sstream>
#include <stdexcept>

#include "store/record_bounds.hpp"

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

std::optional<store::TimeMs> parseFrenchDateTime(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string weekday, month, at, clock;
  int day = 0, year = 0;
  if (!(in >> weekday >> day >> month >> year >> at >> clock) || at != "à" || !(in >> std::ws).eof()) return std::nullopt;
  const auto monthName = std::find(std::begin(kMonths), std::end(kMonths), month);
  const bool knownWeekday = std::find(std::begin(kWeekdays), std::end(kWeekdays), weekday) != std::end(kWeekdays);
  if (monthName == std::end(kMonths) || !knownWeekday) return std::nullopt;
  if (clock.size() != 5 || clock[2] != ':' || day < 1 || day > 31) return std::nullopt;
  if (year < store::kFirstYear || year > store::kLastYear) return std::nullopt;
  const auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(clock[i])) != 0; };
  if (!digit(0) || !digit(1) || !digit(3) || !digit(4)) return std::nullopt;
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = static_cast<int>(monthName - std::begin(kMonths));
  local.tm_mday = day;
  local.tm_hour = std::stoi(clock.substr(0, 2));
  local.tm_min = std::stoi(clock.substr(3, 2));
  local.tm_isdst = -1;  // the time zone's own rule for that day
  if (local.tm_hour > 23 || local.tm_min > 59) return std::nullopt;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  // mktime carries an impossible day over into the next month ("31 février" is 3 March): refused.
  if (local.tm_mday != day || local.tm_mon != monthName - std::begin(kMonths)) return std::nullopt;
  const store::TimeMs time = static_cast<store::TimeMs>(seconds) * 1000;
  if (!store::isSupportedTime(time)) return std::nullopt;  // the first hours of year 1, east of Greenwich
  return time;
}

std::string formatLocalDate(store::TimeMs time) {
  const std::tm local = localTime(time);
  return std::to_string(local.tm_year + 1900) + "-" + twoDigits(local.tm_mon + 1) + "-" + twoDigits(local.tm_mday);
}

}  // namespace brivane::exporting
