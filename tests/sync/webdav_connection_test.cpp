// testConnection against the real server, an unreachable port and refused addresses.
#include <gtest/gtest.h>

#include "common/user_texts.hpp"
#include "support/capture_http_server.hpp"
#include "support/refusing_port.hpp"
#include "sync/sync_address.hpp"
#include "sync/sync_error_text.hpp"
#include "sync/webdav_client.hpp"
#include "webdav_server_fixture.hpp"

namespace brivane::sync {
namespace {

// The text testConnection gives when no connection is made, both for a refused port and for an
// address that cannot be parsed.
constexpr const char* kUnreachable = "Impossible de joindre le serveur — vérifiez l'URL et la connexion";

// connectionTestResultFor works from the status alone: 200 and 207 succeed, 401, 403, 507 and 0
// each get their own text, and any other status, 3xx included, falls to a generic error carrying
// the number.
TEST(ConnectionTestResultFor, MapsTheStatusInTheOrderOfTheOutcomes) {
  const std::pair<long, ConnectionTestResult> cases[] = {
      {401, {false, texts::sync::kPasswordRefused}},
      {403, {false, texts::sync::kForbidden}},
      {507, {false, texts::sync::kServerFull}},
      {0, {false, "Erreur CORS — vérifiez la configuration Nextcloud"}},
      {200, {true, std::nullopt}},
      {207, {true, std::nullopt}},
      {404, {false, "Erreur serveur (404)"}},
      {302, {false, "Erreur serveur (302)"}},
      {500, {false, "Erreur serveur (500)"}},
  };
  // Only ok and error are compared; the result's other fields are left unchecked here.
  for (const auto& [status, expected] : cases) {
    const ConnectionTestResult result = connectionTestResultFor(status);
    EXPECT_EQ(result.ok, expected.ok) << status;
    EXPECT_EQ(result.error, expected.error) << status;
  }
}

using WebDavConnectionTest = WebDavServerTest;

TEST_F(WebDavConnectionTest, ReportsEachOutcome) {
  // A port that refuses connections, kept open for the whole table.
  const test_support::RefusingPort refusing;
  struct Case {
    std::string label;
    WebDavConfig config;
    ConnectionTestResult expected;
  };
  // Each case builds its own client from the config; the trailing slash on the base URL in the
  // second case must be tolerated.
  const Case cases[] = {
      {"right credentials", {baseUrl(), kJean.name, kJean.password, {}}, {true, {}}},
      {"accented user", {baseUrl() + "/", kJose.name, kJose.password, {}}, {true, {}}},
      // The WebDAV root the runs use: a davPath that leads nowhere fails the test as it would fail a run.
      {"davPath followed", {baseUrl(), kJean.name, kJean.password, "/nowhere"}, {false, "Erreur serveur (404)"}},
      {"wrong password", {baseUrl(), kJean.name, "mauvais", {}}, {false, texts::sync::kPasswordRefused}},
      {"locked account", {baseUrl(), kLocked.name, kLocked.password, {}}, {false, texts::sync::kForbidden}},
      {"unknown user", {baseUrl(), "personne", "x", {}}, {false, "Erreur serveur (404)"}},
      {"refused connection", {refusing.address(), kJean.name, kJean.password, {}}, {false, kUnreachable}},
      {"unreadable address", {"http://[::1", kJean.name, kJean.password, {}}, {false, kUnreachable}},
      {"another protocol", {"ftp://127.0.0.1", kJean.name, kJean.password, {}}, {false, syncAddressRefusal("ftp://127.0.0.1")}},
      {"password beyond Latin-1", {baseUrl(), kEuro.name, kEuro.password, {}}, {true, {}}},
      // Fails before anything is sent: otherwise the refused connection would show.
      {"control character in the password",
       {refusing.address(), kJean.name, "a\nb", {}},
       {false, "InvalidCharacterError: Le mot de passe contient un caractère que l'authentification du serveur ne "
               "peut pas transmettre (caractère de contrôle ou texte non UTF-8)"}},
  };
  for (const auto& c : cases) {
    // testConnection reports every outcome in its result, never by throwing, so one loop covers
    // them all.
    const ConnectionTestResult result = WebDavClient(c.config).testConnection();
    EXPECT_EQ(result.ok, c.expected.ok) << c.label;
    EXPECT_EQ(result.error, c.expected.error) << c.label;
  }
}

// The password never leaves in clear, nor is it carried in the address: refused before any
// request, whatever the server would say.
TEST(WebDavAddress, NothingIsSentToAnAddressThatWouldExposeThePassword) {
  // A server that answers every request with 207 Multi-Status and records what it receives, so any
  // request sent would both succeed and be seen.
  const test_support::CaptureHttpServer server(test_support::CaptureHttpServer::answer("207 Multi-Status"));
  const std::string hostAndPort = server.baseUrl().substr(std::string("http://").size());
  const std::string clearText =
      "Adresse refusée : le mot de passe y circulerait en clair. Utilisez l’adresse en https:// de votre serveur "
      "(http:// n’est accepté que vers cet ordinateur).";
  const std::string userInfo =
      "Adresse refusée : elle contient un nom d’utilisateur ou un mot de passe. Retirez la partie "
      "« nom:mot-de-passe@ » de l’adresse et saisissez-les dans leurs champs.";
  // Plain http to a host that is not this machine is refused as clear text, an upper-case scheme
  // and a name merely starting like a loopback address included; credentials in the address are
  // refused even over https.
  const std::pair<std::string, std::string> refused[] = {
      {"http://nextcloud.example", clearText},
      {"HTTP://cloud.example:8080/nextcloud", clearText},
      {"http://127.0.0.1.example", clearText},
      {"http://alice:pw@" + hostAndPort, userInfo},
      {"https://alice@" + hostAndPort, userInfo},
  };
  // Each address is refused both by testConnection and by a working call, which throws
  // SyncAddressRefused with the same text.
  for (const auto& [address, text] : refused) {
    const WebDavClient client({address, "alice", "secret", std::nullopt});
    EXPECT_EQ(client.testConnection().error, text) << address;
    try {
      client.mkdirRoot();
      ADD_FAILURE() << "sent to " << address;
    } catch (const SyncAddressRefused& error) {
      EXPECT_EQ(error.what(), text) << address;
    }
  }
  // None of the refused addresses reached the capturing server.
  EXPECT_TRUE(server.requests().empty());

  // Plain HTTP to this machine stays open to a local server.
  for (const std::string& address : {server.baseUrl(), "http://localhost:" + hostAndPort.substr(hostAndPort.find(':') + 1)}) {
    // Both the numeric loopback address and localhost on the same port are accepted over plain
    // http and get the server's 207.
    EXPECT_TRUE(WebDavClient({address, "alice", "secret", std::nullopt}).testConnection().ok) << address;
  }
}

}  // namespace
}  // namespace brivane::sync
