// A file's version as a listing names it: an ETag as given; a modification date (with the size)
// only once the second it names is past on the server's clock, since a later write in that very
// second would carry the same date.
#include <gtest/gtest.h>

#include <limits>

#include "sync/server_version.hpp"

namespace brivane::sync {
namespace {

constexpr std::int64_t kTenPast = 1'765'703'100'000;  // Sun, 14 Dec 2025 09:05:00 GMT

RemoteItem listed(std::string etag, double lastModified, std::optional<std::int64_t> listedAt,
                  std::string lastModifiedText = "Sun, 14 Dec 2025 09:05:00 GMT") {
  RemoteItem item;
  item.name = "e1.json";
  item.etag = std::move(etag);
  item.lastModified = lastModified;
  item.lastModifiedText = std::move(lastModifiedText);
  item.size = 42;
  item.listedAt = listedAt;
  return item;
}

TEST(ListedVersion, IsTheETagOrASettledDate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    RemoteItem item;
    std::string version;
  } cases[] = {
      {"an ETag, whatever the dates", listed("\"abc\"", kTenPast, kTenPast), "\"abc\""},
      {"a date before the listing's second", listed("", kTenPast, kTenPast + 1000),
       "date:Sun, 14 Dec 2025 09:05:00 GMT size:42"},
      {"a date of the listing's own second", listed("", kTenPast, kTenPast + 999), ""},
      {"a listing without a time of its own", listed("", kTenPast, std::nullopt),
       "date:Sun, 14 Dec 2025 09:05:00 GMT size:42"},
      {"a text that is no date", listed("", nan, kTenPast, "hier"), "date:hier size:42"},
  };
  for (const auto& [what, item, version] : cases) {
    EXPECT_EQ(versionOf(item), version) << what;
    EXPECT_EQ(settlesLater(item), version.empty()) << what;
  }
}

TEST(ListedVersion, IsTheSameWhetherApacheCallsItWeakOrStrong) {
  EXPECT_TRUE(sameVersion("W/\"7-662bd1f02b350\"", "\"7-662bd1f02b350\""));
  EXPECT_TRUE(sameVersion("\"7-662bd1f02b350\"", "W/\"7-662bd1f02b350\""));
  EXPECT_FALSE(sameVersion("\"7-662bd1f02b350\"", "\"7-662bd1f02b351\""));
  EXPECT_FALSE(sameVersion("", ""));  // unknown is never the same as anything
}

}  // namespace
}  // namespace brivane::sync
