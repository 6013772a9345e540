// The weather service's answer to a reverse-geocoding request. The place it gives is stored with
// the new entry, so it must be writable as the entry's JSON.
#include <exception>

#include "common/json_text.hpp"
#include "fuzz/fuzz_input.hpp"
#include "store/record_json.hpp"
#include "weather/place_lookup.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brivane;
  store::PlaceInfo place{.city = "Position inconnue", .country = "", .lat = 48.8566, .lon = 2.3522};
  try {
    weather::readPlaceAnswer(std::string(fuzz::inputText(data, size)), place);
  } catch (const std::exception&) {
    return 0;  // the lookup reports its message and the entry is made without a place
  }
  writeJson(store::toJson(place));
  return 0;
}
