#pragma once
// Where the weather service is and the key it expects: fixed for an installation, never changed
// by the program. The key is sent to the weather service only; it is never logged or shown.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brivane::weather {

struct WeatherSettings {
  std::string apiBaseUrl;    // such as https://api.openweathermap.org, without a final "/"
  std::string imageBaseUrl;  // the host of the condition icons, without a final "/"
  std::string apiKey;        // empty: no lookup asks the service anything
};

// The build's defaults (CMake cache variables BRIVANE_WEATHER_*).
WeatherSettings builtInWeatherSettings();

// "$XDG_CONFIG_HOME/<applicationId>/weather.json" (~/.config when XDG_CONFIG_HOME is not set).
std::filesystem::path userWeatherSettingsFile(std::string_view applicationId);

// The build's defaults, then the members "weatherApiBaseUrl", "weatherImageBaseUrl" and
// "weatherApiKey" of the JSON object in `file` when it exists, then the environment variables
// BRIVANE_WEATHER_API_BASE_URL, BRIVANE_WEATHER_IMAGE_BASE_URL and BRIVANE_WEATHER_API_KEY.
// A file that cannot be read is reported on the standard error stream (naming the file, never a
// value) and skipped: the journal opens without weather rather than not at all.
WeatherSettings loadWeatherSettings(const std::filesystem::path& file);

// Why no request may go to this address with the key, or none when it may: the key travels in
// the address, so it is sent over HTTPS only, or over plain HTTP to this machine (tests, a local
// substitute).
std::optional<std::string> insecureServiceAddress(std::string_view baseUrl);

}  // namespace brivane::weather
