/*
 * Checks that formatJsNumber writes doubles as JavaScript's number-to-string does: shortest
 * round-trip digits, both zeros as "0", exponent form below 1e-6 and from 1e21, and NaN and
 * -Infinity spelled out.
 */
#include "common/js_number.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace brivane {
namespace {

TEST(JsNumberTest, WritesNumbersAsJavaScriptDoes) {
  const std::pair<double, std::string> cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {-3, "-3"},
      {12, "12"},
      {48.8566, "48.8566"},
      {-4.486076, "-4.486076"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.000001, "0.000001"},
      {0.0000001, "1e-7"},
      {1.5e-10, "1.5e-10"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e21, "1e+21"},
      {-1.25e22, "-1.25e+22"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formatJsNumber(value), text);
}

}  // namespace
}  // namespace brivane
