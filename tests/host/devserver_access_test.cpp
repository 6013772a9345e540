/*
 * Checks how the development server admits a request: either a bearer token or a cookie named
 * after its port must carry exactly its token. Also checks that an empty token admits no one, and
 * that a fresh random token is made at each start unless the environment fixes one.
 */
#include "host/devserver_access.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>

namespace brivane::host {
namespace {

TEST(DevserverAccess, AdmitsOnlyTheTokenAsBearerOrInItsOwnCookie) {
  // The port names the cookie, "brivane-token-5180", so a devserver on another port never accepts
  // this one's cookie.
  const DevserverAccess access{.token = "s3cret-token", .port = 5180};
  const std::optional<std::string> none;
  const struct {
    std::optional<std::string> authorization;
    std::optional<std::string> cookie;
    bool admitted;
  } cases[] = {
      {"Bearer s3cret-token", none, true},
      {none, "brivane-token-5180=s3cret-token", true},
      {none, "theme=dark; brivane-token-5180=s3cret-token; other=1", true},
      {"Bearer wrong", "brivane-token-5180=s3cret-token", true},  // the cookie still holds
      {none, none, false},
      {"Bearer ", none, false},
      {"Bearer s3cret-toke", none, false},    // a prefix
      {"Bearer s3cret-tokenX", none, false},  // longer
      {"Basic s3cret-token", none, false},
      {"s3cret-token", none, false},
      {none, "brivane-token-5181=s3cret-token", false},  // another devserver's cookie
      {none, "brivane-token-5180=", false},
      {none, "xbrivane-token-5180=s3cret-token", false},
  };
  // A request is admitted when either header matches; a wrong bearer does not cancel a good
  // cookie.
  for (const auto& c : cases) {
    EXPECT_EQ(access.admits(c.authorization, c.cookie), c.admitted)
        << c.authorization.value_or("-") << " | " << c.cookie.value_or("-");
  }
  EXPECT_TRUE(access.matches("s3cret-token"));
  EXPECT_FALSE(access.matches(""));
  // The cookie the server hands out is HttpOnly, SameSite=Strict and set for every path.
  EXPECT_EQ(access.admissionCookie(), "brivane-token-5180=s3cret-token; Path=/; HttpOnly; SameSite=Strict");
}

// Without this rule, an empty bearer and an empty cookie value would match an empty token.
TEST(DevserverAccess, AnEmptyTokenAdmitsNobody) {
  const DevserverAccess access{.token = "", .port = 5180};
  EXPECT_FALSE(access.admits("Bearer ", "brivane-token-5180="));
  EXPECT_FALSE(access.matches(""));
}

TEST(DevserverToken, IsNewAtEveryStartUnlessTheEnvironmentFixesIt) {
  unsetenv("BRIVANE_DEVSERVER_TOKEN");
  const std::string first = devserverToken();
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{64}"))) << first;
  // A second call without the variable gives a different token, so each start has its own.
  EXPECT_NE(devserverToken(), first);

  setenv("BRIVANE_DEVSERVER_TOKEN", "fixed_for-tests", 1);
  EXPECT_EQ(devserverToken(), "fixed_for-tests");
  // Values that could break the cookie's syntax are rejected rather than used.
  setenv("BRIVANE_DEVSERVER_TOKEN", "a;b", 1);  // would end the cookie early
  EXPECT_THROW(devserverToken(), std::invalid_argument);
  // An empty variable counts as unset: a random 64-hex-digit token is made instead.
  setenv("BRIVANE_DEVSERVER_TOKEN", "", 1);
  EXPECT_TRUE(std::regex_match(devserverToken(), std::regex("[0-9a-f]{64}")));
  unsetenv("BRIVANE_DEVSERVER_TOKEN");
}

}  // namespace
}  // namespace brivane::host
