/*
 * Checks basicAuthHeader against fixed Basic headers, and checks that WebDavClient's authHeader
 * agrees for the same credentials. It then checks that bad input raises CredentialsEncodingError,
 * with a message that leaves out the password but names the field at fault.
 */
#include "sync/auth_header.hpp"

#include <gtest/gtest.h>

#include "sync/webdav_client.hpp"

namespace brivane::sync {
namespace {

TEST(AuthHeader, EncodesUtf8BytesInBase64WithPadding) {
  struct Case {
    std::string username, password, header;
  };
  // The empty cases cover each padding length: ":" is one byte and gives "Og==", "a:" is two bytes
  // and gives "YTo=", and "ab:" is three bytes and gives "YWI6" with no padding.
  const Case cases[] = {
      {"alice", "secret", "Basic YWxpY2U6c2VjcmV0"},
      {"José Dupont", "pâté", "Basic Sm9zw6kgRHVwb250OnDDonTDqQ=="},  // é is the two bytes C3 A9
      {"", "", "Basic Og=="},
      {"a", "", "Basic YTo="},
      {"ab", "", "Basic YWI6"},
      {"ÿ", "ÿ", "Basic w786w78="},
      {"alice", "prix en €uros", "Basic YWxpY2U6cHJpeCBlbiDigqx1cm9z"},  // beyond Latin-1
      {"日本", "secret", "Basic 5pel5pysOnNlY3JldA=="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(basicAuthHeader(c.username, c.password), c.header) << c.username << ":" << c.password;
    EXPECT_EQ(WebDavClient({"https://cloud.example.com", c.username, c.password, std::nullopt}).authHeader(),
              c.header);
  }
}

TEST(AuthHeader, RefusesControlCharactersAndBrokenUtf8WithoutShowingThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"alice", "ligne\ncoupée"}, {"a\xff" "b", "secret"}, {"alice", "\xc3("}, {"alice", std::string("a\0b", 3)}};
  for (const auto& [username, password] : cases) {
    try {
      basicAuthHeader(username, password);
      ADD_FAILURE() << "no failure for " << username;
    } catch (const CredentialsEncodingError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.find(password), std::string::npos) << message;
      // Only the 0xFF case has the password "secret", and its fault is in the username. Every
      // other case expects the message to name the password.
      EXPECT_NE(message.find(password == "secret" ? "nom d'utilisateur" : "mot de passe"), std::string::npos)
          << message;
    }
  }
}

}  // namespace
}  // namespace brivane::sync
