// The weather service's answer to a current-conditions request. A snapshot it gives is stored
// with the new entry, so it must be writable as the entry's JSON.
#include <exception>

#include "common/json_text.hpp"
#include "fuzz/fuzz_input.hpp"
#include "store/record_json.hpp"
#include "weather/weather_lookup.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brivane;
  store::WeatherSnapshot snapshot;
  try {
    snapshot = weather::readWeatherAnswer(std::string(fuzz::inputText(data, size)), 1'765'800'000'000);
  } catch (const std::exception&) {
    return 0;  // the lookup reports its message and the entry is made without weather
  }
  writeJson(store::toJson(snapshot));
  return 0;
}
