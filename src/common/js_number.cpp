/*
 * Formats a double the way JavaScript turns a Number into a string. The shortest round-trip digits
 * and the decimal point position come from std::to_chars in scientific form, then the position
 * picks plain integer, fixed with a point, leading "0." or exponent notation.
 */
#include "common/js_number.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace brivane {
namespace {

struct ShortestDigits {
  std::string digits;  // without leading or trailing zeros
  int exponent = 0;    // the value is 0.digits × 10^exponent
};

ShortestDigits shortestDigits(double magnitude) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  if (error != std::errc()) throw std::runtime_error("cannot write the number");
  const std::string text(buffer, end);  // "d.ddde±xx"
  const auto e = text.find('e');
  ShortestDigits result;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') result.digits += text[i];
  }
  while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
  // Example: 48.8566 prints "4.88566e+01", giving digits "488566" and exponent 1 + 1 = 2.
  result.exponent = std::atoi(text.c_str() + e + 1) + 1;
  return result;
}

}  // namespace

std::string formatJsNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";  // also -0
  const std::string sign = value < 0 ? "-" : "";
  const auto [digits, n] = shortestDigits(std::fabs(value));
  const int k = static_cast<int>(digits.size());
  // With k digits and point position n: 123 has k = n = 3 and gives "123"; 48.8566 has n = 2 and
  // gives "48.8566"; 0.001 has n = -2 and gives "0.001"; 1e-7 has n = -6 and 1e21 has n = 22, so
  // both take the exponent form.
  if (k <= n && n <= 21) return sign + digits + std::string(n - k, '0');
  if (0 < n && n <= 21) return sign + digits.substr(0, n) + "." + digits.substr(n);
  if (-6 < n && n <= 0) return sign + "0." + std::string(-n, '0') + digits;
  const std::string exponent = (n - 1 < 0 ? "-" : "+") + std::to_string(std::abs(n - 1));
  const std::string mantissa = k == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
  return sign + mantissa + "e" + exponent;
}

}  // namespace brivane
