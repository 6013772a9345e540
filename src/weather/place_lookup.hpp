#pragma once
#include <optional>
#include <string>

#include "store/records.hpp"
#include "weather/lookup.hpp"

namespace brivane::weather {

struct Position {
  double lat = 0;
  double lon = 0;
};

struct PlaceOutcome {
  std::optional<store::PlaceInfo> location;  // none when the lookup failed
  std::optional<std::string> error;
};

// The place at the position (rounded to six decimals): its name and country from the service's
// reverse geocoding, or "Position inconnue" and no country when the service refuses or knows no
// place there (and when there is no API key, without asking). Without a position: none and
// "Géolocalisation non disponible". A request that gets no answer: none and its message.
// Never throws.
PlaceOutcome fetchLocation(const LookupContext& context, std::optional<Position> position);

// Sets the place's name and country from the first place of the service's reverse-geocoding
// answer; they stay as they are for any other JSON value (an empty list, an object). Throws
// std::exception when the body is not JSON.
void readPlaceAnswer(const std::string& body, store::PlaceInfo& place);

}  // namespace brivane::weather
