#include "common/parse_json.hpp"

#include <gtest/gtest.h>

#include "common/json_text.hpp"

namespace brivane {
namespace {

using Json = nlohmann::ordered_json;

// levels arrays or objects, each inside the last: "[[[1]]]", "{"a":{"a":1}}".
std::string nested(int levels, bool objects) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += objects ? "{\"a\":" : "[";
  text += "1";
  for (int i = 0; i < levels; ++i) text += objects ? "}" : "]";
  return text;
}

TEST(ParseJson, TakesEveryNestingUpToTheLimitAndRefusesDeeper) {
  for (const bool objects : {false, true}) {
    EXPECT_NO_THROW(parseJson(nested(kMaxJsonDepth, objects))) << objects;
    EXPECT_THROW(parseJson(nested(kMaxJsonDepth + 1, objects)), JsonTooDeep) << objects;
    EXPECT_TRUE(parseJsonOrDiscarded(nested(kMaxJsonDepth + 1, objects)).is_discarded());
  }
  // Deep only in one place, after shallow siblings.
  EXPECT_THROW(parseJson("{\"a\":1,\"b\":[2,3]," + std::string("\"c\":") + nested(kMaxJsonDepth, false) + "}"), JsonTooDeep);
  EXPECT_EQ(parseJson(R"({"b":1,"a":[true,null]})").dump(), R"({"b":1,"a":[true,null]})");  // the keys' order kept
}

// Nested far beyond any stack: refused while read, not while decoded or freed.
TEST(ParseJson, RefusesAHundredThousandLevelsWithoutRecursing) {
  EXPECT_THROW(parseJson(nested(100'000, false)), JsonTooDeep);
  EXPECT_THROW(parseJson<nlohmann::json>(nested(100'000, true)), JsonTooDeep);
  const std::string unclosed(1'000'000, '[');
  EXPECT_THROW(parseJson(unclosed), JsonTooDeep);
}

TEST(ParseJson, MalformedTextIsAParseErrorOrDiscarded) {
  EXPECT_THROW(parseJson("{\"a\":"), nlohmann::json::parse_error);
  EXPECT_TRUE(parseJsonOrDiscarded("{\"a\":").is_discarded());
  EXPECT_TRUE(parseJsonOrDiscarded("").is_discarded());
}

// What is written reads back: writing refuses the nesting that reading refuses.
TEST(ParseJson, WritingRefusesTheSameDepth) {
  const Json deepest = parseJson(nested(kMaxJsonDepth, true));
  EXPECT_EQ(parseJson(writeJson(deepest)), deepest);
  Json deeper = Json::array({deepest});
  EXPECT_THROW(writeJson(deeper), JsonTooDeep);
  EXPECT_THROW(writeJson(deeper, 2), JsonTooDeep);
}

}  // namespace
}  // namespace brivane
