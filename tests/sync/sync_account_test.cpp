// The sync account against the Secret Service of the test's own D-Bus session (GNOME Keyring):
// the password goes to the keyring and nowhere else, survives a restart, and an old settings
// record's password moves there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "api/routes.hpp"
#include "store/journal_database.hpp"
#include "support/temp_dir.hpp"
#include "sync/sync_account.hpp"

namespace brivane::sync {
namespace {

// Contains non-ASCII characters, so the byte searches below also match a multi-byte UTF-8
// password.
const std::string kPassword = "Tr3s-s€cret-ö";

// Every byte of every file of the folder (the database, its write-ahead log).
std::string bytesUnder(const std::filesystem::path& folder) {
  // Concatenates raw file contents, so a plain substring search finds the password in any file of
  // the folder, whatever its format, descending into subfolders.
  std::string bytes;
  for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
    if (!file.is_regular_file()) continue;
    std::ifstream in(file.path(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    bytes += content.str();
  }
  return bytes;
}

// Keeps one temporary data folder for the whole test and rebuilds Services and Router over it to
// stand for a process restart.
class SyncAccountTest : public ::testing::Test {
 protected:
  api::Response call(std::string method, std::string path, std::string body = "") {
    api::Request request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.body = std::move(body);
    return router_->handle(request);
  }
  // A new process on the same data folder (seed false: one whose settings record was never made).
  void restart(bool seed = true) {
    // The router is made from *services_, so it is released before the services it refers to are
    // replaced.
    router_.reset();
    services_ = std::make_unique<api::Services>(dir_.path());
    // seedSettings creates the settings record. Without it, getSettings has no id, as the test
    // using restart(false) checks.
    if (seed) services_->journal.seedSettings();
    router_ = std::make_unique<api::Router>(api::makeRouter(*services_));
  }

  testing::TempDir dir_;
  std::unique_ptr<api::Services> services_;
  std::unique_ptr<api::Router> router_;
};

TEST_F(SyncAccountTest, ThePasswordIsKeptInTheKeyringAcrossARestartAndNowhereElse) {
  restart();
  // A fresh data folder reports an empty account that is not configured.
  EXPECT_EQ(nlohmann::json::parse(call("GET", "/api/sync/account").body),
            nlohmann::json({{"provider", ""}, {"url", ""}, {"username", ""}, {"password", ""}, {"configured", false}}));
  const nlohmann::json account{
      {"provider", "owncloud"}, {"url", "https://cloud.example.com"}, {"username", "jean"}, {"password", kPassword}};
  ASSERT_EQ(call("PUT", "/api/sync/account", account.dump()).status, 204);
  restart();

  nlohmann::json expected = account;
  expected["configured"] = true;
  EXPECT_EQ(nlohmann::json::parse(call("GET", "/api/sync/account").body), expected);
  const store::Settings settings = services_->journal.getSettings();
  // The chosen provider, owncloud, is kept in syncConfig while syncProvider stays "nextcloud". The
  // password field of syncConfig is empty.
  EXPECT_EQ(settings.syncProvider, "nextcloud");
  EXPECT_EQ(settings.syncConfig, (store::SyncConfig{"owncloud", "https://cloud.example.com", "jean", std::nullopt}));
  // The keyring item is looked up by server address and user name.
  EXPECT_EQ(CredentialStore().password("https://cloud.example.com", "jean"), kPassword);
  EXPECT_EQ(call("GET", "/api/store/settings").body.find(kPassword), std::string::npos);
  EXPECT_EQ(call("GET", "/api/sync/state").body.find(kPassword), std::string::npos);
  // This goes beyond the API answers: no file the store wrote, including the write-ahead log,
  // contains the password.
  EXPECT_EQ(bytesUnder(dir_.path()).find(kPassword), std::string::npos);

  // Another account replaces the first; the first one's item goes.
  ASSERT_EQ(call("PUT", "/api/sync/account",
                 nlohmann::json{{"provider", "nextcloud"}, {"url", "https://autre.example.com"}, {"username", "marie"},
                                {"password", "autre"}}
                     .dump())
                .status,
            204);
  // Saving a different account removes the keyring item of the previous address and user.
  EXPECT_EQ(CredentialStore().password("https://cloud.example.com", "jean"), std::nullopt);
  EXPECT_EQ(CredentialStore().password("https://autre.example.com", "marie"), "autre");
}

TEST_F(SyncAccountTest, AnOldRecordsPasswordMovesIntoTheKeyring) {
  restart();
  // Writes a record in the older form, with the password inside syncConfig. The ASSERT then
  // confirms it really reached the disk before the move into the keyring is checked.
  services_->journal.saveSettings(
      {.syncProvider = std::optional<std::string>("nextcloud"),
       .syncConfig = std::optional<store::SyncConfig>({"nextcloud", "https://cloud.example.com", "jean", kPassword})});
  ASSERT_NE(bytesUnder(dir_.path()).find(kPassword), std::string::npos);

  // Reading the account is what moves the password: it comes back from the keyring, and the
  // record's copy is cleared.
  EXPECT_EQ(nlohmann::json::parse(call("GET", "/api/sync/account").body)["password"], kPassword);
  EXPECT_EQ(services_->journal.getSettings().syncConfig->password, std::nullopt);
  EXPECT_EQ(CredentialStore().password("https://cloud.example.com", "jean"), kPassword);
  restart();
  EXPECT_EQ(nlohmann::json::parse(call("GET", "/api/sync/account").body)["password"], kPassword);
  // Both objects are released, so the database is closed before its files are searched. The
  // password must then be absent from every file, not just from the live record.
  router_.reset();
  services_.reset();
  EXPECT_EQ(bytesUnder(dir_.path()).find(kPassword), std::string::npos);
}

TEST_F(SyncAccountTest, AnAccountSavedBeforeTheSettingsRecordExistsIsSavedWhole) {
  restart(false);
  // restart(false) leaves no settings record, so its id is empty.
  ASSERT_FALSE(services_->journal.getSettings().id);
  const nlohmann::json account{
      {"provider", "nextcloud"}, {"url", "https://cloud.example.com"}, {"username", "lea"}, {"password", kPassword}};
  ASSERT_EQ(call("PUT", "/api/sync/account", account.dump()).status, 204);
  restart(false);

  nlohmann::json expected = account;
  expected["configured"] = true;
  EXPECT_EQ(nlohmann::json::parse(call("GET", "/api/sync/account").body), expected);
  // Saving with no record in place still stores the provider and every field, as the restarted GET
  // shows.
  EXPECT_EQ(services_->journal.getSettings().syncProvider, "nextcloud");
}

TEST_F(SyncAccountTest, AnAddressThatWouldExposeThePasswordIsRefusedAndNothingIsStored) {
  restart();
  const nlohmann::json saved{
      {"provider", "nextcloud"}, {"url", "https://cloud.example.com"}, {"username", "jean"}, {"password", kPassword}};
  ASSERT_EQ(call("PUT", "/api/sync/account", saved.dump()).status, 204);
  const std::string before = call("GET", "/api/sync/account").body;

  // Refused: plain http to a remote host, and an address carrying credentials. Only the start of
  // each error message is compared.
  const std::pair<std::string, std::string> refused[] = {
      {"http://cloud.example.com", "Adresse refusée : le mot de passe y circulerait en clair."},
      {"https://alice:" + kPassword + "@cloud.example.com", "Adresse refusée : elle contient un nom d’utilisateur"},
  };
  for (const auto& [url, refusal] : refused) {
    nlohmann::json account = saved;
    account["url"] = url;
    account["password"] = "autre";
    const api::Response response = call("PUT", "/api/sync/account", account.dump());
    EXPECT_EQ(response.status, 400) << url;
    // rfind with position 0 returning 0 is a starts-with test on the error text.
    EXPECT_EQ(nlohmann::json::parse(response.body)["error"].get<std::string>().rfind(refusal, 0), 0u) << response.body;
    // A refused save changes nothing: the account answer, including its keyring password, is the
    // same as before.
    EXPECT_EQ(call("GET", "/api/sync/account").body, before) << url;
  }
  // The credential-bearing address never reaches any file of the data folder.
  EXPECT_EQ(bytesUnder(dir_.path()).find("alice:"), std::string::npos);

  nlohmann::json local = saved;
  // Plain http is accepted for a loopback address.
  local["url"] = "http://127.0.0.1:8080";
  EXPECT_EQ(call("PUT", "/api/sync/account", local.dump()).status, 204);
}

}  // namespace
}  // namespace brivane::sync
