/*
 * Gives the page its weather and place lookups over one cache and one icon store kept in the data
 * folder. Each lookup gets a context built from the settings, the cache and the clock.
 */
#include "weather/context_service.hpp"

#include <iostream>

namespace brivane::weather {
namespace {

// One line in the log whatever the page sends: control characters become spaces.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return text;
}

}  // namespace

// Members are initialised in declaration order, and cache_ takes clock_ while icons_ takes
// settings_. Those two members must therefore stay declared before the cache and the icons.
ContextService::ContextService(WeatherSettings settings, const std::filesystem::path& dataDir, WeatherHttpCache::Clock clock,
                               Log log)
    : settings_(std::move(settings)),
      clock_(std::move(clock)),
      log_(std::move(log)),
      cache_(dataDir / "weather-cache.json", clock_),
      icons_(dataDir / "weather-icons", settings_.imageBaseUrl) {}

WeatherOutcome ContextService::fetchWeather(double lat, double lon) { return weather::fetchWeather(lookupContext(), lat, lon); }

PlaceOutcome ContextService::fetchLocation(std::optional<Position> position, const std::optional<std::string>& positionFailure) {
  // A failure text is logged only when no position came. oneLine flattens it, so a message sent by
  // the page cannot split the log line.
  if (!position && positionFailure) log_("[Geolocation] " + oneLine(*positionFailure));
  return weather::fetchLocation(lookupContext(), position);
}

void ContextService::logToStandardError(std::string_view line) { std::cerr << line << std::endl; }

}  // namespace brivane::weather
