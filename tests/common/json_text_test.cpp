/*
 * Checks the JSON writer against JSON.stringify. Numbers are written as JavaScript writes them,
 * except that NaN and infinities become null. Output is compact or indented, with keys in
 * insertion order, and strings that are not valid UTF-8 raise type_error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/json_text.hpp"

namespace brivane {
namespace {

using Json = nlohmann::ordered_json;

TEST(WriteJsNumber, MatchesJavaScriptNumberToString) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {48.0, "48"},           {-2.0, "-2"},       {0.0, "0"},           {-0.0, "0"},
      {0.1, "0.1"},           {48.856614, "48.856614"}, {2.352222, "2.352222"}, {1e21, "1e+21"},
      {1e20, "100000000000000000000"}, {123456789012345680000.0, "123456789012345680000"},
      {1e-6, "0.000001"},     {1e-7, "1e-7"},     {1.5e-7, "1.5e-7"},   {0.1 + 0.2, "0.30000000000000004"},
      {1712345678000.0, "1712345678000"}, {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"}, {INFINITY, "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(writeJsNumber(c.value), c.text) << c.text;
}

TEST(WriteJson, CompactAndIndentedAsJsonStringify) {
  const Json value = {{"b", 1}, {"a", {{"lat", 48.0}, {"list", Json::array()}, {"obj", Json::object()}}},
                      {"t", "é\n\"\x01/"}, {"n", nullptr}, {"f", false}, {"xs", {1, 2.5}}};
  EXPECT_EQ(writeJson(value),
            R"({"b":1,"a":{"lat":48,"list":[],"obj":{}},"t":"é\n\"\u0001/","n":null,"f":false,"xs":[1,2.5]})");
  EXPECT_EQ(writeJson(Json{{"a", {1, 2}}, {"e", Json::array()}}, 2), "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"e\": []\n}");
}

TEST(WriteJson, RefusesInvalidUtf8) {
  EXPECT_THROW(writeJson(Json("\xff")), nlohmann::json::type_error);
}

}  // namespace
}  // namespace brivane
