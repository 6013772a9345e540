#pragma once
// The accounts of the test WebDAV server and a fixture that runs one server per test suite.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/webdav_test_server.hpp"
#include "sync/webdav_client.hpp"

namespace brivane::sync {

struct Account {
  std::string name;
  std::string password;
};

inline const Account kJean{"jean dupont", "s3cret mot"};
inline const Account kJose{"José Dupont", "pâté"};   // a space and accents, sent as UTF-8
inline const Account kEuro{"Zoë", "prix: 5 € ö"};    // characters beyond ISO-8859-1
inline const Account kLocked{"suspendu", "verrou"};  // the server refuses their folder with 403

// Under each user's Brivane folder, the server refuses /denied with 403, answers /full with 507
// and this body text, and redirects /moved elsewhere.
inline constexpr const char* kQuotaText = "Quota exceeded: the user's storage is full.";

class WebDavServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      server_ = std::make_unique<test_support::WebDavTestServer>(std::vector<std::string>{
          "--user", kJean.name + ":" + kJean.password, "--user", kJose.name + ":" + kJose.password, "--user", kEuro.name + ":" + kEuro.password,
          "--locked", kLocked.name + ":" + kLocked.password, "--deny", "Brivane/denied", "--full", "Brivane/full",
          "--moved", "Brivane/moved"});
    } catch (const std::exception& error) {
      startError_ = error.what();
    }
  }
  static void TearDownTestSuite() { server_.reset(); }

  // Each test starts without the program's folder on the server.
  void SetUp() override {
    ASSERT_TRUE(server_) << startError_;
    RequestOptions removal;
    removal.expectStatus = {200, 204, 404};
    for (const Account* account : {&kJean, &kJose}) clientFor(*account).request("DELETE", "", removal);
  }

  static const std::string& baseUrl() { return server_->baseUrl(); }

  static WebDavClient clientFor(const Account& account, std::optional<std::string> davPath = std::nullopt) {
    return WebDavClient({baseUrl(), account.name, account.password, std::move(davPath)});
  }

 private:
  static inline std::unique_ptr<test_support::WebDavTestServer> server_;
  static inline std::string startError_;
};

}  // namespace brivane::sync
