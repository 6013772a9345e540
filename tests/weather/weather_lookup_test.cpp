// fetchWeather against the substitute service: the snapshot built from its answers, the request
// as sent, and every failure kept as a message instead of reaching the caller.
#include <gtest/gtest.h>

#include "lookup_fixture.hpp"

namespace brivane::weather {
namespace {

using store::WeatherSnapshot;

class WeatherLookup : public LookupTest {};

TEST_F(WeatherLookup, SnapshotsFromTheAnswerWithTemperaturesRoundedHalfUp) {
  struct Case {
    double lat, lon;
    WeatherSnapshot expected;
  };
  const std::vector<Case> cases{
      {48.8566, 2.3522, {13, "Ciel dégagé", "01d", "Paris", 0}},         // 12.5
      {45.764, 4.8357, {-2, "Légère pluie", "10d", "Lyon", 0}},          // -2.5
      {45.1885, 5.7245, {-3, "Chutes de neige", "13d", "Grenoble", 0}},  // -2.6
      {-54.4208, 3.3464, {0, "Couvert", "04d", "Bouvetøya", 0}},         // -0.5
      {51.5074, -0.1278, {9, "Brume", "50d", "City of London", 0}},      // 9.49
      {10, -30, {17, "Nuageux", "03d", "", 0}},                          // at sea: no place name
  };
  ContextService service = startService();
  for (const auto& [lat, lon, expected] : cases) {
    SCOPED_TRACE(expected.city);
    WeatherSnapshot want = expected;
    want.fetchedAt = now_;
    const WeatherOutcome outcome = service.fetchWeather(lat, lon);
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_EQ(outcome.weather, want);
  }
}

TEST_F(WeatherLookup, AsksInMetricUnitsAndFrenchWithTheKeyAndTheShortestNumbers) {
  ContextService service = startService();
  service.fetchWeather(48.8566, 2.3522);
  service.fetchWeather(-54.42080000000001, 3.0);
  EXPECT_EQ(requestsSinceStart(),
            (std::vector<std::string>{
                "/data/2.5/weather?lat=48.8566&lon=2.3522&units=metric&lang=fr&appid=0123456789abcdef0123456789abcdef",
                "/data/2.5/weather?lat=-54.42080000000001&lon=3&units=metric&lang=fr&appid=0123456789abcdef0123456789abcdef"}));
}

TEST_F(WeatherLookup, FailuresGiveNoSnapshotAndTheirMessage) {
  struct Case {
    const char* what;
    WeatherSettings settings;
    double lat, lon;
    std::string error;
  };
  const std::vector<Case> cases{
      {"a wrong key", substituteSettings("ffffffffffffffffffffffffffffffff"), 48.8566, 2.3522, "HTTP 401"},
      {"an empty weather list", substituteSettings(), 78.2232, 15.6267, "réponse météo : liste « weather » vide"},
      {"no main", substituteSettings(), -75.1, 123.35, "réponse météo sans « main »"},
  };
  for (const auto& [what, settings, lat, lon, error] : cases) {
    SCOPED_TRACE(what);
    ContextService service = startService(settings);
    const WeatherOutcome outcome = service.fetchWeather(lat, lon);
    EXPECT_EQ(outcome.weather, std::nullopt);
    EXPECT_EQ(outcome.error, error);
  }
}

TEST_F(WeatherLookup, AServiceThatDoesNotAnswerEndsInAnErrorThatDoesNotShowTheKey) {
  ContextService service = startService();
  for (const char* mode : {"silent", "hang"}) {
    SCOPED_TRACE(mode);
    server_->setMode(mode);
    const WeatherOutcome outcome = service.fetchWeather(43.6, 1.44);
    server_->setMode("answer");
    EXPECT_EQ(outcome.weather, std::nullopt);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_NE(*outcome.error, "");
    EXPECT_EQ(outcome.error->find(test_support::WeatherTestServer::kKey), std::string::npos) << *outcome.error;
  }
}

TEST_F(WeatherLookup, NothingIsAskedWithoutAKeyOrOverPlainHttpToAnotherMachine) {
  for (const WeatherSettings& settings : {substituteSettings(""),
                                          WeatherSettings{"http://weather.example", "", test_support::WeatherTestServer::kKey}}) {
    SCOPED_TRACE(settings.apiBaseUrl);
    ContextService service = startService(settings);
    const WeatherOutcome outcome = service.fetchWeather(48.8566, 2.3522);
    EXPECT_EQ(outcome.weather, std::nullopt);
    EXPECT_TRUE(outcome.error.has_value());
  }
  EXPECT_EQ(requestsSinceStart(), std::vector<std::string>{});
}

}  // namespace
}  // namespace brivane::weather
