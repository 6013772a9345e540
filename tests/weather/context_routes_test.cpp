// The lookups and icons through the Router, as the page calls them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "api/routes.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_test_server.hpp"

namespace brivane::api {
namespace {

class ContextRoutes : public ::testing::Test {
 protected:
  Response get(const std::string& target) {
    Request request;
    request.method = "GET";
    splitTarget(target, request);
    return router_.handle(request);
  }

  // The person's choice of lookups for new entries, in a seeded settings row.
  void choose(bool autoWeather, bool autoLocation) {
    services_.journal.seedSettings();
    store::SettingsChanges changes;
    changes.autoWeather = autoWeather;
    changes.autoLocation = autoLocation;
    services_.journal.saveSettings(changes);
  }

  nlohmann::json getJson(const std::string& target) {
    const Response answer = get(target);
    EXPECT_EQ(answer.status, 200) << target << ": " << answer.body;
    return nlohmann::json::parse(answer.body);
  }

  test_support::WeatherTestServer server_;
  testing::TempDir dir_;
  Services services_{dir_.path(), {server_.baseUrl(), server_.baseUrl(), test_support::WeatherTestServer::kKey}};
  Router router_ = makeRouter(services_);
};

TEST_F(ContextRoutes, LookupsAnswerTheirRecordAndError) {
  choose(true, true);
  const Response weather = get("/api/context/weather?lat=48.8566&lon=2.3522");
  ASSERT_EQ(weather.status, 200) << weather.body;
  const auto snapshot = nlohmann::json::parse(weather.body);
  EXPECT_EQ(snapshot["weather"]["temp"], 13);
  EXPECT_EQ(snapshot["weather"]["description"], "Ciel dégagé");
  EXPECT_EQ(snapshot["error"], nullptr);

  const auto place = nlohmann::json::parse(get("/api/context/location?lat=48.85661349&lon=2.35222189").body);
  EXPECT_EQ(place, nlohmann::json::parse(
                       R"({"location": {"city": "Paris", "country": "FR", "lat": 48.856613, "lon": 2.352222}, "error": null})"));

  const auto refused = nlohmann::json::parse(get("/api/context/location?positionError=User%20denied%20Geolocation").body);
  EXPECT_EQ(refused, nlohmann::json::parse(R"({"location": null, "error": "Géolocalisation non disponible"})"));
}

// Each lookup turned off asks nothing of the service and answers nothing to store, whatever the
// page sends; the capture answer tells the page which ones a new entry takes.
TEST_F(ContextRoutes, LookupsTurnedOffInTheSettingsAskNothing) {
  const struct {
    bool weather;
    bool location;
  } choices[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& choice : choices) {
    SCOPED_TRACE(::testing::Message() << "autoWeather " << choice.weather << ", autoLocation " << choice.location);
    choose(choice.weather, choice.location);
    const std::size_t asked = server_.requests().size();
    EXPECT_EQ(getJson("/api/context/capture"), (nlohmann::json{{"weather", choice.weather}, {"location", choice.location}}));

    const auto weather = getJson("/api/context/weather?lat=48.8566&lon=2.3522");
    EXPECT_EQ(weather["weather"].is_null(), !choice.weather);
    EXPECT_EQ(weather["error"], nullptr);
    const auto place = getJson("/api/context/location?lat=48.85661349&lon=2.35222189");
    EXPECT_EQ(place["location"].is_null(), !choice.location);
    EXPECT_EQ(place["error"], nullptr);
    const auto refused = getJson("/api/context/location?positionError=denied");
    EXPECT_EQ(refused["error"].is_null(), !choice.location);

    const std::size_t expected = (choice.weather ? 1u : 0u) + (choice.location ? 1u : 0u);
    EXPECT_EQ(server_.requests().size() - asked, expected);
  }
}

// A journal as first started: the weather is taken, the place is not.
TEST_F(ContextRoutes, ANewJournalTakesTheWeatherButNotThePlace) {
  services_.journal.seedSettings();
  EXPECT_EQ(getJson("/api/context/capture"), nlohmann::json::parse(R"({"weather": true, "location": false})"));
  EXPECT_EQ(getJson("/api/context/location?lat=48.85661349&lon=2.35222189"),
            nlohmann::json::parse(R"({"location": null, "error": null})"));
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ContextRoutes, IconsAreServedAsPngFromTheCore) {
  const Response icon = get("/api/context/weather-icons/01d.png");
  ASSERT_EQ(icon.status, 200);
  EXPECT_EQ(icon.headers, (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "image/png"}}));
  EXPECT_EQ(icon.body.substr(1, 3), "PNG");
  for (const char* missing : {"/api/context/weather-icons/01d", "/api/context/weather-icons/..%2F01d.png",
                              "/api/context/weather-icons/99x.png"}) {
    EXPECT_EQ(get(missing).status, 404) << missing;
  }
}

TEST_F(ContextRoutes, BadCoordinatesAreRefused) {
  choose(true, true);
  for (const char* target : {"/api/context/weather", "/api/context/weather?lat=48.8&lon=abc", "/api/context/weather?lat=1e999&lon=2",
                             "/api/context/location?lat=48.8", "/api/context/weather?lat=48.8&lon=2.3x",
                             "/api/context/location?lat=91&lon=2", "/api/context/weather?lat=48.8&lon=-180.5",
                             "/api/context/location?lat=nan&lon=2"}) {
    EXPECT_EQ(get(target).status, 400) << target;
  }
}

}  // namespace
}  // namespace brivane::api
