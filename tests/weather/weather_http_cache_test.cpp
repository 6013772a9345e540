// The cache of the weather service's answers: network first, the stored answer only when the
// request fails, for an hour (by last use and by the answer's Date), ten addresses, 200s only,
// kept across restarts without the key in clear.
#include <gtest/gtest.h>

#include <fstream>

#include "lookup_fixture.hpp"
#include "support/file_contents.hpp"

namespace brivane::weather {
namespace {

class WeatherCache : public LookupTest {
 protected:
  // The temperature the lookup gives at this position, or none when it fails.
  static std::optional<std::int64_t> temperatureAt(ContextService& service, double lat, double lon) {
    const auto outcome = service.fetchWeather(lat, lon);
    return outcome.weather ? std::optional(outcome.weather->temp) : std::nullopt;
  }
};

TEST_F(WeatherCache, WithTheNetworkCutAnAnswerWithinTheHourIsUsedAndNotAfter) {
  ContextService service = startService();
  ASSERT_EQ(temperatureAt(service, 48.8566, 2.3522), 13);
  server_->setMode("silent");

  now_ += 59 * kMinute;
  EXPECT_EQ(temperatureAt(service, 48.8566, 2.3522), 13);
  EXPECT_EQ(temperatureAt(service, 45.764, 4.8357), std::nullopt) << "another address was never stored";
  const PlaceOutcome place = service.fetchLocation(Position{45.764, 4.8357}, std::nullopt);
  EXPECT_EQ(place.location, std::nullopt) << "the place lookup goes through the same cache";

  // Its use an hour later kept it, but its Date is now more than an hour old.
  now_ += 2 * kMinute;
  EXPECT_EQ(temperatureAt(service, 48.8566, 2.3522), std::nullopt);
}

TEST_F(WeatherCache, AnAddressUnusedForMoreThanAnHourIsGone) {
  ContextService service = startService();
  ASSERT_EQ(temperatureAt(service, 48.8566, 2.3522), 13);
  server_->setMode("silent");
  now_ += 60 * kMinute + 1;
  EXPECT_EQ(temperatureAt(service, 48.8566, 2.3522), std::nullopt);
}

TEST_F(WeatherCache, TheTenMostRecentAddressesAreKept) {
  ContextService service = startService();
  for (int i = 0; i < 11; ++i) {
    now_ += 1000;
    ASSERT_EQ(temperatureAt(service, 10 + i, -30), 17);
  }
  server_->setMode("silent");
  EXPECT_EQ(temperatureAt(service, 10, -30), std::nullopt) << "the oldest of eleven";
  for (int i = 1; i < 11; ++i) EXPECT_EQ(temperatureAt(service, 10 + i, -30), 17) << i;
}

TEST_F(WeatherCache, ARefusedAnswerIsPassedOnAndNotStored) {
  ContextService service = startService(substituteSettings("ffffffffffffffffffffffffffffffff"));
  EXPECT_EQ(service.fetchWeather(48.8566, 2.3522).error, "HTTP 401");
  server_->setMode("silent");
  const auto offline = service.fetchWeather(48.8566, 2.3522);
  EXPECT_NE(offline.error, "HTTP 401") << "the network failure, not a stored 401";
  EXPECT_EQ(offline.weather, std::nullopt);
}

TEST_F(WeatherCache, ARestartKeepsTheAnswersAndTheFileHoldsNoKey) {
  {
    ContextService service = startService();
    ASSERT_EQ(temperatureAt(service, 48.8566, 2.3522), 13);
    ASSERT_EQ(service.fetchLocation(Position{48.8566, 2.3522}, std::nullopt).location->city, "Paris");
  }
  server_->setMode("silent");
  ContextService restarted = startService();
  EXPECT_EQ(temperatureAt(restarted, 48.8566, 2.3522), 13);
  EXPECT_EQ(restarted.fetchLocation(Position{48.8566, 2.3522}, std::nullopt).location->city, "Paris");
  const std::string kept = testing::fileBytes(dir_.path() / "weather-cache.json");
  EXPECT_NE(kept.find("Paris"), std::string::npos);
  EXPECT_EQ(kept.find(test_support::WeatherTestServer::kKey), std::string::npos);
}

TEST_F(WeatherCache, AnUnreadableCacheFileStartsEmpty) {
  std::ofstream(dir_.path() / "weather-cache.json") << "{\"answers\": [{\"key\": 3}";
  ContextService service = startService();
  EXPECT_EQ(temperatureAt(service, 48.8566, 2.3522), 13);
}

TEST_F(WeatherCache, ConditionIconsAreFetchedOnceAndKept) {
  {
    ContextService service = startService();
    const auto icon = service.weatherIcon("10d");
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(service.weatherIcon("10d"), icon);
  }
  EXPECT_EQ(requestsSinceStart(), std::vector<std::string>{"/img/wn/10d.png"});
  server_->setMode("silent");
  ContextService restarted = startService();
  EXPECT_TRUE(restarted.weatherIcon("10d").has_value()) << "offline, after a restart";
  EXPECT_EQ(restarted.weatherIcon("11d"), std::nullopt);
  for (const char* code : {"", "../weather-cache", "10d.png", "1 d"}) EXPECT_EQ(restarted.weatherIcon(code), std::nullopt) << code;
}

}  // namespace
}  // namespace brivane::weather
