#pragma once
#include <cmath>

namespace brivane {

// To the nearest whole number, an exact half going to the greater neighbour (2.5 gives 3,
// -2.5 gives -2), as JavaScript's Math.round.
inline double roundHalfUp(double value) {
  const double below = std::floor(value);
  return value - below >= 0.5 ? below + 1 : below;
}

}  // namespace brivane
