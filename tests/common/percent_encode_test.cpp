/*
 * Checks that percentEncodeUriComponent leaves only letters, digits and -_.!~*'() unchanged and
 * writes every other byte, NUL and each byte of multi-byte UTF-8 included, as %XX with uppercase
 * hex.
 */
#include "common/percent_encode.hpp"

#include <gtest/gtest.h>

namespace brivane {
namespace {

TEST(PercentEncodeUriComponent, KeepsOnlyTheUnreservedCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"jean dupont", "jean%20dupont"},
      {"a+b", "a%2Bb"},
      {"José", "Jos%C3%A9"},
      {"AZaz09-_.!~*'()", "AZaz09-_.!~*'()"},
      {"/?#[]@&=$,;:%\"<>\\^`{|}", "%2F%3F%23%5B%5D%40%26%3D%24%2C%3B%3A%25%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {std::string("nul\0tab\t", 8), "nul%00tab%09"},
      {"日本", "%E6%97%A5%E6%9C%AC"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(percentEncodeUriComponent(text), expected) << text;
  }
}

}  // namespace
}  // namespace brivane
