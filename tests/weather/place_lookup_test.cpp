// fetchLocation against the substitute service: the place name's choices, the defaults kept when
// the service refuses or knows no place, the rounded position, and the three outcomes.
#include <gtest/gtest.h>

#include "lookup_fixture.hpp"
#include "weather/coordinates.hpp"

namespace brivane::weather {
namespace {

using store::PlaceInfo;

class PlaceLookup : public LookupTest {};

TEST(SixDecimals, RoundsTheHeldValueWithHalvesAwayFromZero) {
  const std::vector<std::pair<double, double>> cases{
      {48.85661349, 48.856613}, {2.35222189, 2.352222}, {-2.35222189, -2.352222},
      {0.0078125, 0.007813},    {-0.0078125, -0.007813},  // exact halves (binary fractions)
      {0.9999996, 1},           {179.9999999, 180},         {48.8566, 48.8566},
      {-0.0000004, -0.0},       {0, 0},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(roundToSixDecimals(value), expected) << value;
}

TEST_F(PlaceLookup, NamesThePlaceByFrenchThenEnglishThenItsOwnName) {
  struct Case {
    Position at;
    PlaceInfo expected;
  };
  const std::vector<Case> cases{
      {{48.85661349, 2.35222189}, {"Paris", "FR", 48.856613, 2.352222}},
      {{51.5074, -0.1278}, {"London", "GB", 51.5074, -0.1278}},            // only an English local name
      {{-54.4208, 3.3464}, {"Bouvetøya", "", -54.4208, 3.3464}},         // no local names, no country
      {{10.12345678, -30.5}, {"Position inconnue", "", 10.123457, -30.5}},  // at sea: an empty list
  };
  ContextService service = startService();
  for (const auto& [at, expected] : cases) {
    SCOPED_TRACE(expected.city);
    const PlaceOutcome outcome = service.fetchLocation(at, std::nullopt);
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_EQ(outcome.location, expected);
  }
}

TEST_F(PlaceLookup, SendsTheRoundedPositionInItsShortestForm) {
  ContextService service = startService();
  service.fetchLocation(Position{48.85661349, 2.35222189}, std::nullopt);
  service.fetchLocation(Position{45.0, -0.0000004}, std::nullopt);
  EXPECT_EQ(requestsSinceStart(),
            (std::vector<std::string>{"/geo/1.0/reverse?lat=48.856613&lon=2.352222&limit=1&appid=0123456789abcdef0123456789abcdef",
                                      "/geo/1.0/reverse?lat=45&lon=0&limit=1&appid=0123456789abcdef0123456789abcdef"}));
}

TEST_F(PlaceLookup, ARefusedKeyOrNoKeyKeepsThePositionUnderTheDefaultName) {
  const PlaceInfo expected{"Position inconnue", "", 48.856613, 2.352222};
  for (const char* key : {"ffffffffffffffffffffffffffffffff", ""}) {
    SCOPED_TRACE(key);
    ContextService service = startService(substituteSettings(key));
    const PlaceOutcome outcome = service.fetchLocation(Position{48.85661349, 2.35222189}, std::nullopt);
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_EQ(outcome.location, expected);
  }
  EXPECT_EQ(requestsSinceStart().size(), 1u) << "one request with the wrong key, none without a key";
}

TEST_F(PlaceLookup, WithoutAPositionNothingIsAskedAndARefusalIsLoggedOnce) {
  ContextService service = startService();
  const PlaceOutcome refused = service.fetchLocation(std::nullopt, "User denied Geolocation\nsecond line");
  EXPECT_EQ(refused.location, std::nullopt);
  EXPECT_EQ(refused.error, "Géolocalisation non disponible");
  EXPECT_EQ(log_, std::vector<std::string>{"[Geolocation] User denied Geolocation second line"});

  // No position service at all: the same outcome, and nothing logged.
  const PlaceOutcome absent = service.fetchLocation(std::nullopt, std::nullopt);
  EXPECT_EQ(absent.location, std::nullopt);
  EXPECT_EQ(absent.error, "Géolocalisation non disponible");
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_EQ(requestsSinceStart(), std::vector<std::string>{});
}

TEST_F(PlaceLookup, ARequestWithoutAnswerLosesThePositionToo) {
  ContextService service = startService();
  server_->setMode("silent");
  const PlaceOutcome outcome = service.fetchLocation(Position{43.6, 1.44}, std::nullopt);
  EXPECT_EQ(outcome.location, std::nullopt);
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_NE(*outcome.error, "");
  EXPECT_EQ(outcome.error->find(test_support::WeatherTestServer::kKey), std::string::npos) << *outcome.error;
}

}  // namespace
}  // namespace brivane::weather
