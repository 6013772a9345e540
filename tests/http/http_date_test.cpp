/*
 * Checks that parseHttpDate reads the three HTTP date forms as milliseconds since the epoch, and
 * gives none for anything else.
 */
#include "http/http_date.hpp"

#include <gtest/gtest.h>

namespace brivane {
namespace {

// The same moment is written in each of the three forms below.
constexpr std::int64_t kDec14 = 1765703107000;  // 2025-12-14T09:05:07Z

TEST(ParseHttpDate, ReadsTheThreeHttpForms) {
  EXPECT_EQ(parseHttpDate("Sun, 14 Dec 2025 09:05:07 GMT"), kDec14);
  // The two-digit year "25" is read as 2025.
  EXPECT_EQ(parseHttpDate("Sunday, 14-Dec-25 09:05:07 GMT"), kDec14);
  EXPECT_EQ(parseHttpDate("Sun Dec 14 09:05:07 2025"), kDec14);
  EXPECT_EQ(parseHttpDate("Thu, 01 Jan 1970 00:00:00 GMT"), 0);
  // Needs 64-bit arithmetic: 2^31 seconds, times 1000.
  EXPECT_EQ(parseHttpDate("Tue, 19 Jan 2038 03:14:08 GMT"), 2147483648000);  // past 32-bit seconds
}

TEST(ParseHttpDate, GivesNoneForWhatIsNotADate) {
  for (const std::string& text : std::initializer_list<std::string>{"", "hier", "12", "Sun, 14 Dec 2025 25:05:07 GMT", "not a date",
                                 std::string("Sun, 14 Dec 2025 09:05:07 GMT\0", 30)}) {
    EXPECT_EQ(parseHttpDate(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace brivane
