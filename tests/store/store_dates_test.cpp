// getEntriesByDate in local time, in a zone with daylight saving (Europe/Paris).
#include <cstdlib>
#include <ctime>

#include "store/journal_fixture.hpp"
#include "store/local_day_range.hpp"

namespace brivane::store {
namespace {

// Sets TZ to Europe/Paris for each test, then restores the earlier value or unsets it. The tzset
// call makes the C library read TZ again.
class StoreDates : public JournalTest {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("TZ");
    if (previous) previousZone_ = previous;
    setenv("TZ", "Europe/Paris", 1);
    tzset();
  }
  void TearDown() override {
    if (previousZone_) setenv("TZ", previousZone_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was unset, so TearDown unsets TZ instead of writing an empty value.
  std::optional<std::string> previousZone_;
};

TEST_F(StoreDates, RangesRunFromMidnightToTheLastSecondInLocalTime) {
  const struct {
    const char* name;
    int year;
    std::optional<int> month, day;
    TimeMs start, end;
  } cases[] = {
      {"February 2024 (leap year, winter time)", 2024, 2, std::nullopt, utc(2024, 1, 31, 23), utc(2024, 2, 29, 22, 59, 59)},
      {"the year 2024", 2024, std::nullopt, std::nullopt, utc(2023, 12, 31, 23), utc(2024, 12, 31, 22, 59, 59)},
      {"31 March 2024 (a 23-hour day)", 2024, 3, 31, utc(2024, 3, 30, 23), utc(2024, 3, 31, 21, 59, 59)},
      {"27 October 2024 (a 25-hour day)", 2024, 10, 27, utc(2024, 10, 26, 22), utc(2024, 10, 27, 22, 59, 59)},
      {"March 2024 (starts in winter, ends in summer)", 2024, 3, std::nullopt, utc(2024, 2, 29, 23), utc(2024, 3, 31, 21, 59, 59)},
  };
  // Each range runs from local midnight to 23:59:59 local time and is expressed in UTC. In winter
  // the offset is +1 and in summer +2, so 31 March starts at 23:00 UTC on 30 March and ends at
  // 21:59:59 UTC.
  for (const auto& c : cases) {
    EXPECT_EQ(localDayRange(c.year, c.month, c.day), std::make_pair(c.start, c.end)) << c.name;
  }
}

TEST_F(StoreDates, BothBoundsAreIncludedAndTheEndCarriesNoMilliseconds) {
  const TimeMs start = utc(2024, 3, 30, 23);
  const TimeMs end = utc(2024, 3, 31, 21, 59, 59);
  db().saveEntry(entry("before", start - 1));
  db().saveEntry(entry("at-start", start));
  db().saveEntry(entry("b-noon", utc(2024, 3, 31, 10)));
  db().saveEntry(entry("a-noon", utc(2024, 3, 31, 10)));
  db().saveEntry(entry("at-end", end));
  // This entry falls within the final second but after its start, and it is excluded because the
  // end bound is a whole second.
  db().saveEntry(entry("half-second-late", end + 500));
  db().saveEntry(entry("in-february", utc(2024, 2, 10)));

  // Entries come back newest first.
  EXPECT_EQ(ids(db().getEntriesByDate(2024, 3, 31)),
            (std::vector<std::string>{"at-end", "b-noon", "a-noon", "at-start"}));
  EXPECT_EQ(ids(db().getEntriesByDate(2024, 2)), (std::vector<std::string>{"in-february"}));
  // The year covers all seven entries, including the one that was half a second late for its day.
  EXPECT_EQ(db().getEntriesByDate(2024).size(), 7u);
  EXPECT_TRUE(db().getEntriesByDate(2023).empty());
}

}  // namespace
}  // namespace brivane::store
