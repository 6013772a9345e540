/*
 * Turns a position into a place record. The coordinates are rounded first. Then, when there is a
 * key and the service address is accepted, a reverse-geocoding request fills the name and country
 * from the first place in the answer. Transport and parsing failures become an error text rather
 * than an exception.
 */
#include "weather/place_lookup.hpp"

#include <nlohmann/json.hpp>

#include "common/json_text.hpp"
#include "common/parse_json.hpp"
#include "common/user_texts.hpp"
#include "weather/coordinates.hpp"

namespace brivane::weather {
namespace {

// A name counts when the field is there and not null; an empty text counts.
const nlohmann::json* presentText(const nlohmann::json& object, const char* name) {
  // A null or non-string field fails is_string, so it counts as absent. The contains check is what
  // makes the const operator[] read below defined.
  if (!object.is_object() || !object.contains(name) || !object[name].is_string()) return nullptr;
  return &object[name];
}

}  // namespace

void readPlaceAnswer(const std::string& body, store::PlaceInfo& place) {
  const nlohmann::json json = parseJson<nlohmann::json>(body);
  if (!json.is_array() || json.empty() || !json[0].is_object()) return;
  const nlohmann::json& first = json[0];
  const nlohmann::json localNames = first.value("local_names", nlohmann::json::object());
  // Order of preference: the French local name, then the English local name, then the plain name.
  // The first present text wins, even an empty one.
  for (const nlohmann::json* name : {presentText(localNames, "fr"), presentText(localNames, "en"), presentText(first, "name")}) {
    if (name) {
      place.city = name->get<std::string>();
      break;
    }
  }
  if (const nlohmann::json* country = presentText(first, "country")) place.country = country->get<std::string>();
}

PlaceOutcome fetchLocation(const LookupContext& context, std::optional<Position> position) {
  if (!position) return {std::nullopt, texts::weather::kNoPosition};
  store::PlaceInfo place{.city = texts::weather::kUnknownPlace,
                         .country = "",
                         .lat = roundToSixDecimals(position->lat),
                         .lon = roundToSixDecimals(position->lon)};
  const WeatherSettings& settings = context.settings;
  if (settings.apiKey.empty()) return {place, std::nullopt};
  if (auto refused = insecureServiceAddress(settings.apiBaseUrl)) return {std::nullopt, *refused};
  try {
    const HttpResponse response = askWeatherService(
        context, "/geo/1.0/reverse",
        "lat=" + writeJsNumber(place.lat) + "&lon=" + writeJsNumber(place.lon) + "&limit=1&appid=" + settings.apiKey);
    // A refused request keeps the defaults: the position alone is still worth keeping.
    if (response.status >= 200 && response.status <= 299) readPlaceAnswer(response.body, place);
    return {place, std::nullopt};
  } catch (const std::exception& failure) {
    const std::string message = failure.what();
    // An exception with an empty message falls back to the generic place-failure text, so the
    // error is never an empty string.
    return {std::nullopt, message.empty() ? texts::weather::kPlaceFailed : message};
  }
}

}  // namespace brivane::weather
