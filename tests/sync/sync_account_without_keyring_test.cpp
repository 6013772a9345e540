// Without any Secret Service, saving the account fails with a clear message and stores nothing:
// the password is never kept in plain text instead.
#include <gtest/gtest.h>

#include <cstdlib>

#include "api/routes.hpp"
#include "support/temp_dir.hpp"

namespace brivane::sync {
namespace {

TEST(SyncAccountWithoutKeyring, SavingFailsClearlyAndStoresNothing) {
  // No session bus to reach: no Secret Service can answer.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brivane-no-bus", 1);
  testing::TempDir dir;
  api::Services services(dir.path());
  services.journal.seedSettings();
  const api::Router router = api::makeRouter(services);
  const store::Settings before = services.journal.getSettings();

  api::Request request;
  request.method = "PUT";
  request.path = "/api/sync/account";
  request.body = R"({"provider":"nextcloud","url":"https://cloud.example.com","username":"jean","password":"secret-ö"})";
  const api::Response response = router.handle(request);

  EXPECT_EQ(response.status, 503);
  const std::string error = nlohmann::json::parse(response.body)["error"];
  EXPECT_EQ(error.rfind("Le trousseau de mots de passe du système (Secret Service) est indisponible", 0), 0u) << error;
  EXPECT_EQ(error.find("secret-ö"), std::string::npos);
  EXPECT_EQ(services.journal.getSettings(), before);
}

}  // namespace
}  // namespace brivane::sync
