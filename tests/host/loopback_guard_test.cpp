#include "host/loopback_guard.hpp"

#include <gtest/gtest.h>

namespace brivane::host {
namespace {

TEST(LoopbackGuard, LetsInOnlyItsOwnAddressTheOriginsAllowedAndNoOtherSite) {
  const LoopbackGuard guard{.port = 5180, .allowedOrigins = {"http://localhost:5173"}};
  const std::optional<std::string> none;
  const struct {
    std::optional<std::string> host;
    std::optional<std::string> origin;
    std::optional<std::string> fetchSite;
    bool served;
  } cases[] = {
      {"127.0.0.1:5180", none, none, true},  // a test's or a tool's request carries no Origin
      {"127.0.0.1:5180", "http://127.0.0.1:5180", none, true},
      {"localhost:5180", "http://localhost:5180", none, true},
      {"127.0.0.1:5180", "http://localhost:5173", none, true},
      {"127.0.0.1:5180", "https://journal.example", none, false},  // another page the developer has open
      {"127.0.0.1:5180", "http://127.0.0.1:5181", none, false},
      {"127.0.0.1:5180", "null", none, false},                   // a sandboxed frame or a file
      {"127.0.0.1:5180", "http://127.0.0.1:5180.example", none, false},
      {"rebound.example:5180", none, none, false},               // DNS rebinding: the name points here now
      {"127.0.0.1:5181", none, none, false},
      {none, none, none, false},
      {"127.0.0.1:5180", "http://127.0.0.1:5180", "same-origin", true},
      {"127.0.0.1:5180", "http://localhost:5173", "same-site", true},
      {"127.0.0.1:5180", none, "none", true},  // an address typed or a bookmark
      {"127.0.0.1:5180", none, "cross-site", false},  // a link or a form on another site's page
      {"127.0.0.1:5180", "http://127.0.0.1:5180", "cross-site", false},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> refusal = guard.refusal(c.host, c.origin, c.fetchSite);
    EXPECT_EQ(!refusal.has_value(), c.served) << c.host.value_or("-") << " " << c.origin.value_or("-") << " "
                                            << c.fetchSite.value_or("-");
    if (refusal) {
      EXPECT_TRUE(refusal->starts_with("refused: ")) << *refusal;
    }
  }
}

}  // namespace
}  // namespace brivane::host
