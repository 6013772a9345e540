// testConnection against the real server, an unreachable port and a server with an untrusted
// certificate.
#include <gtest/gtest.h>

#include "support/refusing_port.hpp"
#include "sync/webdav_client.hpp"
#include "webdav_server_fixture.hpp"

namespace brivane::sync {
namespace {

constexpr const char* kUnreachable = "Impossible de joindre le serveur — vérifiez l'URL et la connexion";

TEST(ConnectionTestResultFor, MapsTheStatusInTheOrderOfTheOutcomes) {
  const std::pair<long, ConnectionTestResult> cases[] = {
      {401, {false, "Identifiants incorrects"}},
      {403, {false, "Accès refusé"}},
      {0, {false, "Erreur CORS — vérifiez la configuration Nextcloud"}},
      {200, {true, std::nullopt}},
      {207, {true, std::nullopt}},
      {404, {false, "Erreur serveur (404)"}},
      {302, {false, "Erreur serveur (302)"}},
      {500, {false, "Erreur serveur (500)"}},
  };
  for (const auto& [status, expected] : cases) {
    const ConnectionTestResult result = connectionTestResultFor(status);
    EXPECT_EQ(result.ok, expected.ok) << status;
    EXPECT_EQ(result.error, expected.error) << status;
  }
}

using WebDavConnectionTest = WebDavServerTest;

TEST_F(WebDavConnectionTest, ReportsEachOutcome) {
  const test_support::RefusingPort refusing;
  struct Case {
    std::string label;
    WebDavConfig config;
    ConnectionTestResult expected;
  };
  const Case cases[] = {
      {"right credentials", {baseUrl(), kJean.name, kJean.password, {}}, {true, {}}},
      {"accented user", {baseUrl() + "/", kJose.name, kJose.password, {}}, {true, {}}},
      // Always the user's Nextcloud-style root, whatever the davPath and the address say.
      {"davPath ignored", {baseUrl(), kJean.name, kJean.password, "/nowhere"}, {true, {}}},
      {"wrong password", {baseUrl(), kJean.name, "mauvais", {}}, {false, "Identifiants incorrects"}},
      {"locked account", {baseUrl(), kLocked.name, kLocked.password, {}}, {false, "Accès refusé"}},
      {"unknown user", {baseUrl(), "personne", "x", {}}, {false, "Erreur serveur (404)"}},
      {"refused connection", {refusing.address(), kJean.name, kJean.password, {}}, {false, kUnreachable}},
      {"unreadable address", {"http://[::1", kJean.name, kJean.password, {}}, {false, kUnreachable}},
      {"another protocol", {"ftp://127.0.0.1", kJean.name, kJean.password, {}}, {false, kUnreachable}},
      {"password beyond Latin-1", {baseUrl(), kEuro.name, kEuro.password, {}}, {true, {}}},
      // Fails before anything is sent: otherwise the refused connection would show.
      {"control character in the password",
       {refusing.address(), kJean.name, "a\nb", {}},
       {false, "InvalidCharacterError: Le mot de passe contient un caractère que l'authentification du serveur ne "
               "peut pas transmettre (caractère de contrôle ou texte non UTF-8)"}},
  };
  for (const auto& c : cases) {
    const ConnectionTestResult result = WebDavClient(c.config).testConnection();
    EXPECT_EQ(result.ok, c.expected.ok) << c.label;
    EXPECT_EQ(result.error, c.expected.error) << c.label;
  }
}

TEST(WebDavTls, RefusesACertificateNoAuthorityVouchesFor) {
  const test_support::WebDavTestServer server({"--tls", "--user", kJean.name + ":" + kJean.password});
  ASSERT_EQ(server.baseUrl().rfind("https://", 0), 0u);
  const WebDavClient client({server.baseUrl(), kJean.name, kJean.password, std::nullopt});

  EXPECT_EQ(client.testConnection().error, kUnreachable);
  try {
    client.mkdirRoot();
    ADD_FAILURE() << "the self-signed certificate was accepted";
  } catch (const HttpTransportError& error) {
    EXPECT_NE(std::string(error.what()).find("certificate"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace brivane::sync
