#pragma once
#include <optional>
#include <string>

#include "store/records.hpp"
#include "weather/lookup.hpp"

namespace brivane::weather {

struct WeatherOutcome {
  std::optional<store::WeatherSnapshot> weather;  // none when the lookup failed
  std::optional<std::string> error;               // why it failed
};

// The current conditions at the position, in metric units and French. Never throws: a failure
// gives no snapshot and its message ("HTTP 401", the HTTP client's or the JSON reader's own
// message, "Erreur météo" as the last resort). Without an API key nothing is asked.
WeatherOutcome fetchWeather(const LookupContext& context, double lat, double lon);

// The snapshot in the service's answer to a current-conditions request, fetched at `now`. Throws
// std::exception with its message when the body is not such an answer.
store::WeatherSnapshot readWeatherAnswer(const std::string& body, std::int64_t now);

}  // namespace brivane::weather
