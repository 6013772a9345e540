/*
 * Puts together the weather service's GET from the configured base address and sends it through
 * the shared cache, with the short lookup time limits.
 */
#include "weather/lookup.hpp"

namespace brivane::weather {

HttpResponse askWeatherService(const LookupContext& context, const std::string& path, const std::string& query) {
  HttpRequest request;
  request.method = "GET";
  request.url = context.settings.apiBaseUrl + path + "?" + query;
  request.limits = kLookupTimeLimits;
  return context.cache.send(request);
}

}  // namespace brivane::weather
