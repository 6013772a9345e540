#pragma once
// The weather and place lookups as the host offers them to the page: one per process, created
// with the deployment settings and the data folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "weather/place_lookup.hpp"
#include "weather/weather_http_cache.hpp"
#include "weather/weather_icons.hpp"
#include "weather/weather_lookup.hpp"
#include "weather/weather_settings.hpp"

namespace brivane::weather {

class ContextService {
 public:
  using Log = std::function<void(std::string_view line)>;

  // Keeps its cache ("weather-cache.json") and icons ("weather-icons/") in dataDir.
  ContextService(WeatherSettings settings, const std::filesystem::path& dataDir,
                 WeatherHttpCache::Clock clock = WeatherHttpCache::systemClock, Log log = logToStandardError);

  WeatherOutcome fetchWeather(double lat, double lon);

  // Without a position: positionFailure is the position service's message when it refused or
  // failed (logged with the tag "[Geolocation]"), none when there is no position service.
  PlaceOutcome fetchLocation(std::optional<Position> position, const std::optional<std::string>& positionFailure);

  std::optional<std::string> weatherIcon(std::string_view code) { return icons_.icon(code); }

  static void logToStandardError(std::string_view line);

 private:
  LookupContext lookupContext() { return {settings_, cache_, clock_}; }

  WeatherSettings settings_;
  WeatherHttpCache::Clock clock_;
  Log log_;
  WeatherHttpCache cache_;
  WeatherIcons icons_;
};

}  // namespace brivane::weather
