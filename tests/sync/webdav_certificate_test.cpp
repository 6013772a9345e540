// Servers whose certificate no trusted authority vouches for, made at test time: the refusal
// names the certificate's fingerprint, and a certificate the person trusts is accepted from its
// own server only, as that exact certificate, and only under the name it gives.
#include <gtest/gtest.h>

#include "common/user_texts.hpp"
#include "support/temp_dir.hpp"
#include "support/test_certificate.hpp"
#include "sync/sync_error_text.hpp"
#include "webdav_server_fixture.hpp"

namespace brivane::sync {
namespace {

using test_support::TestCertificate;
using test_support::WebDavTestServer;

// Fixture that writes its certificates into a temporary directory living as long as each test, so
// the key and certificate files stay in place for the servers started from them.
class WebDavCertificateTest : public ::testing::Test {
 protected:
  // Makes a fresh certificate under the fixture's directory; the default subject alternative name
  // is the loopback address the servers listen on, so only an explicit other name yields a
  // certificate that does not name the server.
  TestCertificate certificate(const std::string& stem, const std::string& altName = "IP:127.0.0.1") {
    return test_support::makeTestCertificate(dir_.path(), stem, altName);
  }
  // Starts a test server serving TLS with the given certificate and key and accepting only kJean's
  // credentials; each call starts a separate server, so two servers with the same certificate
  // differ only by port.
  static std::unique_ptr<WebDavTestServer> serverWith(const TestCertificate& certificate) {
    return std::make_unique<WebDavTestServer>(std::vector<std::string>{
        "--tls-files", certificate.certificate.string(), certificate.key.string(), "--user",
        kJean.name + ":" + kJean.password});
  }
  // The trusted certificate, when given, is the client's third argument; the empty second argument
  // leaves the time limits at their default.
  static WebDavClient clientOf(const WebDavTestServer& server, std::optional<ServerCertificate> trusted = {}) {
    return WebDavClient({server.baseUrl(), kJean.name, kJean.password, std::nullopt}, {}, std::move(trusted));
  }
  static std::string serverOf(const WebDavTestServer& server) {
    return "https://127.0.0.1:" + server.baseUrl().substr(server.baseUrl().rfind(':') + 1);
  }

 private:
  // Owns the directory the certificates are written into; tests reach it only through
  // certificate().
  testing::TempDir dir_;
};

TEST_F(WebDavCertificateTest, ARefusedCertificateIsNamedByItsFingerprint) {
  const TestCertificate own = certificate("own");
  const auto server = serverWith(own);

  // testConnection reports the refusal in its result, while calls that do work, such as mkdirRoot
  // below, throw HttpCertificateRefused.
  const ConnectionTestResult result = clientOf(*server).testConnection();
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, texts::sync::untrustedCertificate(own.fingerprint));
  // The refused certificate comes back paired with the server's origin, so exactly this
  // certificate on exactly this server can be trusted.
  EXPECT_EQ(result.untrustedCertificate, (ServerCertificate{serverOf(*server), own.fingerprint}));
  try {
    clientOf(*server).mkdirRoot();
    ADD_FAILURE() << "the self-signed certificate was accepted";
  } catch (const HttpCertificateRefused& error) {
    EXPECT_EQ(error.fingerprint(), own.fingerprint);
  }
}

TEST_F(WebDavCertificateTest, ATrustedCertificateIsAcceptedFromItsOwnServerOnly) {
  const TestCertificate own = certificate("own");
  const TestCertificate other = certificate("other");
  const auto trustedServer = serverWith(own);
  // Same certificate as trustedServer but on another port, hence another origin.
  const auto sameCertificateElsewhere = serverWith(own);
  const auto otherCertificate = serverWith(other);
  const ServerCertificate trusted{serverOf(*trustedServer), own.fingerprint};

  // Both the connection test and a real call succeed when origin and fingerprint both match.
  EXPECT_TRUE(clientOf(*trustedServer, trusted).testConnection().ok);
  EXPECT_NO_THROW(clientOf(*trustedServer, trusted).ensureStructure());

  struct Case {
    std::string label;
    const WebDavTestServer& server;
    ServerCertificate trusted;
    std::string refusedFingerprint;
  };
  // In each case one half of the trusted pair fails to match: the origin in the first, the
  // fingerprint in the second; the refusal then names the fingerprint the server actually
  // presented.
  const Case cases[] = {
      {"the same certificate on another port", *sameCertificateElsewhere, trusted, own.fingerprint},
      {"another certificate where the trusted one was expected", *otherCertificate,
       {serverOf(*otherCertificate), own.fingerprint}, other.fingerprint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ConnectionTestResult result = clientOf(c.server, c.trusted).testConnection();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, texts::sync::untrustedCertificate(c.refusedFingerprint));
    EXPECT_THROW(clientOf(c.server, c.trusted).mkdirRoot(), HttpCertificateRefused);
  }
}

TEST_F(WebDavCertificateTest, ATrustedCertificateMustStillNameTheServer) {
  const TestCertificate misnamed = certificate("misnamed", "DNS:elsewhere.example");
  const auto server = serverWith(misnamed);

  const ConnectionTestResult result = clientOf(*server, ServerCertificate{serverOf(*server), misnamed.fingerprint})
                                          .testConnection();
  EXPECT_FALSE(result.ok);
  // A name mismatch gets its own text rather than the untrusted-certificate text, and offers no
  // certificate to trust.
  EXPECT_EQ(result.error, texts::sync::kCertificateName);
  EXPECT_EQ(result.untrustedCertificate, std::nullopt);  // trusting it again would change nothing
}

}  // namespace
}  // namespace brivane::sync
