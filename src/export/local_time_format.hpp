#pragma once
// How the journal writes a moment for people: the long French date and time, and the local
// calendar day that names export files. Both read the process's time zone (TZ, else the system's).
#include <optional>
#include <string>
#include <string_view>

#include "store/records.hpp"

namespace brivane::exporting {

// "vendredi 14 mars 2025 à 09:05": weekday, day without leading zero, month, year, 24-hour time.
std::string formatFrenchDateTime(store::TimeMs time);

// The moment formatFrenchDateTime wrote, to the minute, in local time; none when the text is not
// of that form, names a day the calendar does not have ("31 février") or a year outside the
// journal's (store/record_bounds.hpp). The weekday is not checked against the date.
std::optional<store::TimeMs> parseFrenchDateTime(std::string_view text);

// "2025-03-14": the local calendar day of the moment.
std::string formatLocalDate(store::TimeMs time);

}  // namespace brivane::exporting
