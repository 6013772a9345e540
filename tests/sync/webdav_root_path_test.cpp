#include <gtest/gtest.h>

#include "sync/webdav_client.hpp"

namespace brivane::sync {
namespace {

TEST(WebDavClientRootPath, FollowsTheAddressTheUserAndTheDavPath) {
  struct Case {
    std::string baseUrl, username;
    std::optional<std::string> davPath;
    std::string rootPath;
  };
  const Case cases[] = {
      {"https://cloud.example.com/", "jean dupont", std::nullopt,
       "https://cloud.example.com/remote.php/dav/files/jean%20dupont/Brivane"},
      {"https://cloud.example.com", "a+b@c.fr", std::nullopt,
       "https://cloud.example.com/remote.php/dav/files/a%2Bb%40c.fr/Brivane"},
      {"https://cloud.example.com", "José", std::nullopt, "https://cloud.example.com/remote.php/dav/files/Jos%C3%A9/Brivane"},
      {"https://cloud.example.com", "it's_(me)!~*.-", std::nullopt,
       "https://cloud.example.com/remote.php/dav/files/it's_(me)!~*.-/Brivane"},
      // ownCloud's legacy path only for an address that names owncloud and not nextcloud.
      {"https://owncloud.example.com/", "jean", std::nullopt, "https://owncloud.example.com/remote.php/webdav/Brivane"},
      {"https://owncloud.example.com/nextcloud", "jean", std::nullopt,
       "https://owncloud.example.com/nextcloud/remote.php/dav/files/jean/Brivane"},
      {"https://OwnCloud.example.com", "jean", std::nullopt,
       "https://OwnCloud.example.com/remote.php/dav/files/jean/Brivane"},
      // Only one final "/" is removed.
      {"https://cloud.example.com//", "jean", std::nullopt, "https://cloud.example.com//remote.php/dav/files/jean/Brivane"},
      // A given davPath is used unchanged, even when empty, whatever the address says.
      {"https://owncloud.example.com/", "jean", "/dav/perso", "https://owncloud.example.com/dav/perso/Brivane"},
      {"https://cloud.example.com", "jean", "", "https://cloud.example.com/Brivane"},
  };
  for (const auto& c : cases) {
    const WebDavClient client({c.baseUrl, c.username, "secret", c.davPath});
    EXPECT_EQ(client.rootPath(), c.rootPath) << c.baseUrl << " " << c.username;
  }
}

}  // namespace
}  // namespace brivane::sync
