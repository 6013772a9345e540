#pragma once
// The values a record may hold beyond its fields' types, checked wherever a record comes in from
// outside (the API, an import, the sync) so that nothing stored can break a later read, a
// calendar or an export.
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/parse_json.hpp"
#include "store/records.hpp"

namespace brivane::store {

// The years the journal files entries under: 1 to 9999, as the calendar and the date texts show
// them (four digits at most). Times are checked in UTC, from the first moment of 1 January of
// kFirstYear to the last of 31 December of kLastYear.
inline constexpr int kFirstYear = 1;
inline constexpr int kLastYear = 9999;
inline constexpr TimeMs kEarliestTime = -62'135'596'800'000;  // 0001-01-01T00:00:00.000Z
inline constexpr TimeMs kLatestTime = 253'402'300'799'999;    // 9999-12-31T23:59:59.999Z

constexpr bool isSupportedTime(TimeMs time) { return time >= kEarliestTime && time <= kLatestTime; }

// Latitude -90 to 90 and longitude -180 to 180 degrees, both finite.
inline bool isPosition(double lat, double lon) {
  return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}

// A folder colour as CSS reads it with no other meaning: "#" and three or six hexadecimal digits,
// returned in lower case; none for anything else (a name, a function such as url(…)).
std::optional<std::string> folderColor(std::string_view text);

// The largest record taken in, as JSON text: the API's bound on a record's body, and the import's
// on each record of a document.
inline constexpr std::size_t kMaxRecordBytes = 16 * 1024 * 1024;

// The deepest a record may nest: the documents that carry records (the export's object and its
// list, the sync library's) add two levels, and whatever was read must be written back whole.
inline constexpr int kMaxRecordDepth = kMaxJsonDepth - 2;

}  // namespace brivane::store
