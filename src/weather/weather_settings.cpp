/*
 * Assembles the weather settings in layers: built-in defaults, then a user JSON file, then
 * environment variables. Trailing slashes are stripped from the base addresses last. A missing
 * file is silent, and a bad one is reported on standard error without stopping start-up.
 * insecureServiceAddress maps the address check's refusal to a user text for the lookups.
 */
#include "weather/weather_settings.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <iostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "common/parse_json.hpp"
#include "common/user_texts.hpp"
#include "http/secret_address.hpp"
#include "weather/weather_defaults.hpp"

namespace brivane::weather {
namespace {

void overrideFromFile(WeatherSettings& settings, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return;  // no file: the defaults stay
  nlohmann::json json;
  try {
    json = parseJson<nlohmann::json>(std::string(std::istreambuf_iterator<char>(in), {}));
  } catch (const std::exception&) {  // malformed, or nested too deep
    // The parser's message may quote the file's text, and with it the key: name the file only.
    throw std::runtime_error("the weather settings file " + file.string() + " is not JSON");
  }
  if (!json.is_object()) throw std::runtime_error("the weather settings file " + file.string() + " must hold an object");
  // An absent field keeps its current value. A present field that is not a string throws, and the
  // message names the field but not its value.
  const auto take = [&](const char* name, std::string& target) {
    if (!json.contains(name)) return;
    if (!json[name].is_string()) {
      throw std::runtime_error(std::string("the weather settings file ") + file.string() + ": \"" + name + "\" must be a string");
    }
    target = json[name].get<std::string>();
  };
  take("weatherApiBaseUrl", settings.apiBaseUrl);
  take("weatherImageBaseUrl", settings.imageBaseUrl);
  take("weatherApiKey", settings.apiKey);
}

void overrideFromEnvironment(std::string& target, const char* name) {
  // A variable set to an empty text still overrides. For example, an empty key makes fetchWeather
  // return the no-key text, and makes fetchLocation return the unnamed place without a request.
  if (const char* value = std::getenv(name)) target = value;
}

// An address ends without "/": the request paths add their own.
std::string withoutFinalSlash(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

}  // namespace

WeatherSettings builtInWeatherSettings() {
  return {defaults::kWeatherApiBaseUrl, defaults::kWeatherImageBaseUrl, defaults::kWeatherApiKey};
}

std::filesystem::path userWeatherSettingsFile(std::string_view applicationId) {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path folder;
  // An empty XDG_CONFIG_HOME counts as unset. Without HOME the folder becomes the relative
  // ".config".
  if (configHome && *configHome) {
    folder = configHome;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::filesystem::path(home ? home : "") / ".config";
  }
  return folder / std::string(applicationId) / "weather.json";
}

WeatherSettings loadWeatherSettings(const std::filesystem::path& file) {
  WeatherSettings settings = builtInWeatherSettings();
  try {
    overrideFromFile(settings, file);
  } catch (const std::runtime_error& failure) {
    std::cerr << "brivane: " << failure.what() << "; built-in weather settings used" << std::endl;
  }
  // The environment is applied after the file, so it wins over it.
  overrideFromEnvironment(settings.apiBaseUrl, "BRIVANE_WEATHER_API_BASE_URL");
  overrideFromEnvironment(settings.imageBaseUrl, "BRIVANE_WEATHER_IMAGE_BASE_URL");
  overrideFromEnvironment(settings.apiKey, "BRIVANE_WEATHER_API_KEY");
  settings.apiBaseUrl = withoutFinalSlash(settings.apiBaseUrl);
  settings.imageBaseUrl = withoutFinalSlash(settings.imageBaseUrl);
  return settings;
}

std::optional<std::string> insecureServiceAddress(std::string_view baseUrl) {
  const std::optional<AddressRefusal> refusal = secretAddressRefusal(baseUrl);
  if (!refusal) return std::nullopt;
  switch (*refusal) {
    case AddressRefusal::unreadable:
      return texts::weather::kAddressUnreadable;
    case AddressRefusal::userInfo:
      return texts::weather::kAddressWithCredentials;
    case AddressRefusal::clearText:
      break;
  }
  return texts::weather::kAddressInClear;
}

}  // namespace brivane::weather
