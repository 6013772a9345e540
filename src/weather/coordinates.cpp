#include "weather/coordinates.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace brivane::weather {

double roundToSixDecimals(double value) {
  // Every finite double has a finite decimal expansion; 1100 places hold all of it, so the
  // seventh decimal and what follows it decide the rounding exactly.
  char exact[1500];
  std::snprintf(exact, sizeof exact, "%.1100f", std::fabs(value));
  const std::string text(exact);
  const auto point = text.find('.');
  // The whole part and six decimals as one run of digits; half or more beyond them adds one at
  // the last place (away from zero, since the sign is put back afterwards).
  std::string digits = text.substr(0, point) + text.substr(point + 1, 6);
  if (text[point + 7] >= '5') {
    auto i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0) ++digits[i - 1];
    else digits.insert(digits.begin(), '1');
  }
  digits.insert(digits.size() - 6, ".");
  const double magnitude = std::strtod(digits.c_str(), nullptr);
  return std::signbit(value) ? -magnitude : magnitude;
}

}  // namespace brivane::weather
