#include "api/context_routes.hpp"

#include <charconv>
#include <cmath>

#include "common/user_texts.hpp"
#include "store/record_bounds.hpp"
#include "store/record_json.hpp"

namespace brivane::api {
namespace {

using nlohmann::ordered_json;

// A coordinate as the page writes numbers; none when the parameter is absent.
std::optional<double> coordinate(const Request& request, const std::string& name) {
  const auto text = request.queryParam(name);
  if (!text) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size() || !std::isfinite(value)) {
    throw BadRequest("\"" + name + "\" must be a number");
  }
  return value;
}

// Both coordinates, or none when neither is given.
std::optional<weather::Position> position(const Request& request) {
  const auto lat = coordinate(request, "lat");
  const auto lon = coordinate(request, "lon");
  if (lat.has_value() != lon.has_value()) throw BadRequest("\"lat\" and \"lon\" go together");
  if (!lat) return std::nullopt;
  if (!store::isPosition(*lat, *lon)) {
    throw BadRequest("\"lat\" and \"lon\" are no position (latitude -90 to 90, longitude -180 to 180)");
  }
  return weather::Position{*lat, *lon};
}

ordered_json errorJson(const std::optional<std::string>& error) { return error ? ordered_json(*error) : ordered_json(nullptr); }

template <typename Record>
ordered_json recordJson(const std::optional<Record>& record) {
  return record ? ordered_json(store::toJson(*record)) : ordered_json(nullptr);
}

ordered_json nothingTaken(const char* field) { return {{field, nullptr}, {"error", nullptr}}; }

}  // namespace

void registerContextRoutes(Router& router, Services& services) {
  weather::ContextService& lookups = services.context;
  store::JournalDatabase& journal = services.journal;
  // What a new entry takes in, as the person chose in the settings: the page asks for the device
  // position only when one of them is on.
  router.add("GET", "/api/context/capture", [&journal](const Request&, const PathParams&) {
    const store::Settings settings = journal.getSettings();
    return Response::json({{"weather", settings.autoWeather}, {"location", settings.autoLocation}});
  });
  // A lookup turned off in the settings asks nothing of the service and gives nothing to store.
  router.add("GET", "/api/context/weather", [&lookups, &journal](const Request& request, const PathParams&) {
    if (!journal.getSettings().autoWeather) return Response::json(nothingTaken("weather"));
    const auto at = position(request);
    if (!at) throw BadRequest("\"lat\" and \"lon\" are required");
    const weather::WeatherOutcome outcome = lookups.fetchWeather(at->lat, at->lon);
    return Response::json({{"weather", recordJson(outcome.weather)}, {"error", errorJson(outcome.error)}});
  });
  router.add("GET", "/api/context/location", [&lookups, &journal](const Request& request, const PathParams&) {
    if (!journal.getSettings().autoLocation) return Response::json(nothingTaken("location"));
    const weather::PlaceOutcome outcome = lookups.fetchLocation(position(request), request.queryParam("positionError"));
    return Response::json({{"location", recordJson(outcome.location)}, {"error", errorJson(outcome.error)}});
  });
  router.add("GET", "/api/context/weather-icons/:file", [&lookups](const Request&, const PathParams& params) {
    const std::string& file = params.at("file");
    const std::string code = file.ends_with(".png") ? file.substr(0, file.size() - 4) : std::string();
    auto icon = lookups.weatherIcon(code);
    if (!icon) return Response::error(404, texts::weather::iconMissing(file));
    return Response::bytes(std::move(*icon), "image/png");
  });
}

}  // namespace brivane::api
