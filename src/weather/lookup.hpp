#pragma once
// What the weather and place lookups share: the deployment settings, the answers' cache, the
// clock, and how their requests are made.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "http/http_client.hpp"
#include "weather/weather_http_cache.hpp"
#include "weather/weather_settings.hpp"

namespace brivane::weather {

struct LookupContext {
  const WeatherSettings& settings;
  WeatherHttpCache& cache;
  std::function<std::int64_t()> clock;  // milliseconds since the Unix epoch
};

// A hung service must not hold a new entry for long: each request gets a few seconds at most.
inline constexpr HttpTimeLimits kLookupTimeLimits{
    .connect = std::chrono::seconds(3), .slowFor = std::chrono::seconds(5), .total = std::chrono::seconds(6)};

// A GET of `path` and `query` on the weather service, through the cache; throws
// HttpTransportError when it gets no answer and the cache has none.
HttpResponse askWeatherService(const LookupContext& context, const std::string& path, const std::string& query);

}  // namespace brivane::weather
