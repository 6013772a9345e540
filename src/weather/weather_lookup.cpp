/*
 * Asks the weather service for current conditions and turns its JSON answer into a snapshot. Each
 * required member is read through a helper that throws a user text when the member is missing.
 * fetchWeather catches that, along with HTTP and JSON failures, so callers get either a snapshot
 * or an error message.
 */
#include "weather/weather_lookup.hpp"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "common/json_text.hpp"
#include "common/parse_json.hpp"
#include "common/rounding.hpp"
#include "common/user_texts.hpp"

namespace brivane::weather {
namespace {

struct LookupFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The first character upper-cased (with the default case mapping), the rest as received.
std::string withCapitalFirst(const std::string& text) {
  if (text.empty()) return text;
  const icu::UnicodeString whole = icu::UnicodeString::fromUTF8(text);
  // moveIndex32 steps over one whole code point, so a multi-byte first letter is upper-cased
  // whole: "éclaircies" gives "Éclaircies".
  const int32_t firstEnd = whole.moveIndex32(0, 1);
  icu::UnicodeString first(whole, 0, firstEnd);
  // The root locale makes the upper-casing independent of the process locale.
  first.toUpper(icu::Locale::getRoot());
  std::string out;
  first.toUTF8String(out);
  icu::UnicodeString(whole, firstEnd).toUTF8String(out);
  return out;
}

// `missing`: the failure when the object has no such member.
const nlohmann::json& member(const nlohmann::json& object, const char* name, const char* missing) {
  if (!object.is_object() || !object.contains(name)) throw LookupFailure(missing);
  return object[name];
}

}  // namespace

store::WeatherSnapshot readWeatherAnswer(const std::string& body, std::int64_t now) {
  const nlohmann::json json = parseJson<nlohmann::json>(body);
  const nlohmann::json& mainObject = member(json, "main", texts::weather::kAnswerWithoutMain);
  const nlohmann::json& temp = member(mainObject, "temp", texts::weather::kAnswerWithoutTemp);
  // The value must be finite and at most 1e9 in size, so the rounding and the cast to int64 below
  // stay defined.
  if (!temp.is_number() || !std::isfinite(temp.get<double>()) || std::fabs(temp.get<double>()) > 1e9) {
    throw LookupFailure(texts::weather::kTempNotATemperature);
  }
  const nlohmann::json& conditions = member(json, "weather", texts::weather::kAnswerWithoutConditions);
  if (!conditions.is_array() || conditions.empty()) throw LookupFailure(texts::weather::kNoConditions);
  const nlohmann::json& description = member(conditions[0], "description", texts::weather::kAnswerWithoutDescription);
  const nlohmann::json& icon = member(conditions[0], "icon", texts::weather::kAnswerWithoutIcon);
  if (!description.is_string() || !icon.is_string()) throw LookupFailure(texts::weather::kConditionUnreadable);
  // The name is optional: a missing, null or non-string name gives an empty city instead of a
  // failure.
  const nlohmann::json name = json.value("name", nlohmann::json(""));
  return store::WeatherSnapshot{
      .temp = static_cast<std::int64_t>(roundHalfUp(temp.get<double>())),
      .description = withCapitalFirst(description.get<std::string>()),
      .icon = icon.get<std::string>(),
      .city = name.is_string() ? name.get<std::string>() : "",
      .fetchedAt = now,
  };
}

WeatherOutcome fetchWeather(const LookupContext& context, double lat, double lon) {
  const WeatherSettings& settings = context.settings;
  if (settings.apiKey.empty()) return {std::nullopt, texts::weather::kNoKey};
  if (auto refused = insecureServiceAddress(settings.apiBaseUrl)) return {std::nullopt, *refused};
  try {
    const HttpResponse response = askWeatherService(
        context, "/data/2.5/weather",
        "lat=" + writeJsNumber(lat) + "&lon=" + writeJsNumber(lon) + "&units=metric&lang=fr&appid=" + settings.apiKey);
    // A non-2xx answer is reported by its status alone. Its body is not parsed.
    if (response.status < 200 || response.status > 299) {
      return {std::nullopt, texts::weather::httpStatus(response.status)};
    }
    // The clock is read after the answer arrives. fetchedAt therefore marks when the snapshot was
    // received, including one served from the cache.
    return {readWeatherAnswer(response.body, context.clock()), std::nullopt};
  } catch (const std::exception& failure) {
    const std::string message = failure.what();
    return {std::nullopt, message.empty() ? texts::weather::kWeatherFailed : message};
  }
}

}  // namespace brivane::weather
