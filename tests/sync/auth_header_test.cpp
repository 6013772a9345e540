#include "sync/auth_header.hpp"

#include <gtest/gtest.h>

#include "sync/webdav_client.hpp"

namespace brivane::sync {
namespace {

TEST(AuthHeader, EncodesIso88591BytesInBase64WithPadding) {
  struct Case {
    std::string username, password, header;
  };
  const Case cases[] = {
      {"alice", "secret", "Basic YWxpY2U6c2VjcmV0"},
      {"José Dupont", "pâté", "Basic Sm9z6SBEdXBvbnQ6cOJ06Q=="},  // é is the one byte 0xE9
      {"", "", "Basic Og=="},
      {"a", "", "Basic YTo="},
      {"ab", "", "Basic YWI6"},
      {"ÿ", "ÿ", "Basic /zr/"},  // U+00FF, the last character that can be sent
  };
  for (const auto& c : cases) {
    EXPECT_EQ(basicAuthHeader(c.username, c.password), c.header) << c.username << ":" << c.password;
    EXPECT_EQ(WebDavClient({"https://cloud.example.com", c.username, c.password, std::nullopt}).authHeader(),
              c.header);
  }
}

TEST(AuthHeader, RefusesCharactersBeyondLatin1WithoutShowingThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"alice", "prix en €uros"}, {"日本", "secret"}, {"alice", "emoji 🙂"}, {"alice", std::string("a\0b", 3)}};
  for (const auto& [username, password] : cases) {
    try {
      basicAuthHeader(username, password);
      ADD_FAILURE() << "no failure for " << username;
    } catch (const CredentialsEncodingError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.find(password), std::string::npos) << message;
      EXPECT_NE(message.find(password == "secret" ? "nom d'utilisateur" : "mot de passe"), std::string::npos)
          << message;
    }
  }
}

}  // namespace
}  // namespace brivane::sync
