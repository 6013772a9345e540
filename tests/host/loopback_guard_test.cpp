#include "host/loopback_guard.hpp"

#include <gtest/gtest.h>

namespace brivane::host {
namespace {

TEST(LoopbackGuard, LetsInOnlyItsOwnAddressAndTheOriginsAllowed) {
  const LoopbackGuard guard{.port = 5180, .allowedOrigins = {"http://localhost:5173"}};
  const std::optional<std::string> none;
  const struct {
    std::optional<std::string> host;
    std::optional<std::string> origin;
    bool served;
  } cases[] = {
      {"127.0.0.1:5180", none, true},  // a test's or a tool's request carries no Origin
      {"127.0.0.1:5180", "http://127.0.0.1:5180", true},
      {"localhost:5180", "http://localhost:5180", true},
      {"127.0.0.1:5180", "http://localhost:5173", true},
      {"127.0.0.1:5180", "https://journal.example", false},  // another page the developer has open
      {"127.0.0.1:5180", "http://127.0.0.1:5181", false},
      {"127.0.0.1:5180", "null", false},                   // a sandboxed frame or a file
      {"127.0.0.1:5180", "http://127.0.0.1:5180.example", false},
      {"rebound.example:5180", none, false},               // DNS rebinding: the name points here now
      {"127.0.0.1:5181", none, false},
      {none, none, false},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> refusal = guard.refusal(c.host, c.origin);
    EXPECT_EQ(!refusal.has_value(), c.served) << c.host.value_or("-") << " " << c.origin.value_or("-");
    if (refusal) {
      EXPECT_TRUE(refusal->starts_with("refused: ")) << *refusal;
    }
  }
}

}  // namespace
}  // namespace brivane::host
