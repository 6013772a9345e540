#pragma once

namespace brivane::weather {

// The number with six decimals, an exact half going away from zero: the value the double holds
// is rounded, not a decimal text near it (0.0078125 gives 0.007813, 48.85661349 gives 48.856613).
// For finite values.
double roundToSixDecimals(double value);

}  // namespace brivane::weather
