// What the client puts on the wire, seen by a loopback endpoint that records each request, and
// how it behaves when the server stalls or credentials could leak into a failure text.
#include <gtest/gtest.h>

#include <functional>

#include "support/capture_http_server.hpp"
#include "support/refusing_port.hpp"
#include "sync/webdav_client.hpp"

namespace brivane::sync {
namespace {

using test_support::CaptureHttpServer;

// José Dupont:pâté as UTF-8 bytes, in Base64.
constexpr const char* kAuthorization = "Basic Sm9zw6kgRHVwb250OnDDonTDqQ==";
constexpr const char* kUserRoot = "/remote.php/dav/files/Jos%C3%A9%20Dupont";

WebDavClient clientOf(const CaptureHttpServer& server, HttpTimeLimits limits = {}) {
  return WebDavClient({server.baseUrl(), "José Dupont", "pâté", std::nullopt}, limits);
}

TEST(WebDavWire, EachOperationSendsItsMethodTargetHeadersAndBody) {
  struct Case {
    std::string label;
    std::function<void(const WebDavClient&)> call;
    std::string answer;
    std::string line;
    std::vector<std::pair<std::string, std::optional<std::string>>> headers;  // none: must be absent
    std::string body;
  };
  const std::string ok = CaptureHttpServer::answer("200 OK");
  const std::string emptyListing = CaptureHttpServer::answer(
      "207 Multi-Status", "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\"/>");
  const std::string root = std::string(kUserRoot) + "/Brivane";
  const Case cases[] = {
      {"mkdirRoot", [](auto& c) { c.mkdirRoot(); }, CaptureHttpServer::answer("201 Created"),
       "MKCOL " + root + "/ HTTP/1.1", {{"Content-Type", std::nullopt}, {"Depth", std::nullopt}}, ""},
      {"mkdir", [](auto& c) { c.mkdir("/entries"); }, CaptureHttpServer::answer("405 Method Not Allowed"),
       "MKCOL " + root + "/entries/ HTTP/1.1", {{"Content-Type", std::nullopt}}, ""},
      {"putJSON",
       [](auto& c) { c.putJSON("/_metadata.json", {{"lastSync", 1}, {"deleted", {"é"}}, {"lat", 48.8566}, {"temp", 21.0}}); },
       CaptureHttpServer::answer("201 Created"), "PUT " + root + "/_metadata.json HTTP/1.1",
       {{"Content-Type", "application/json; charset=utf-8"}},
       "{\n  \"lastSync\": 1,\n  \"deleted\": [\n    \"é\"\n  ],\n  \"lat\": 48.8566,\n  \"temp\": 21\n}"},
      {"putBlob", [](auto& c) { c.putBlob("/photos/p.webp", std::string("RIFF\0\xff", 6), "image/webp"); },
       CaptureHttpServer::answer("204 No Content"), "PUT " + root + "/photos/p.webp HTTP/1.1",
       {{"Content-Type", "image/webp"}}, std::string("RIFF\0\xff", 6)},
      {"putBlob untyped", [](auto& c) { c.putBlob("/x.bin", "x"); }, ok, "PUT " + root + "/x.bin HTTP/1.1",
       {{"Content-Type", "application/octet-stream"}}, "x"},
      {"conditional putJSON", [](auto& c) { c.putJSON("/e.json", 1, {{"If-Match", "\"abc\""}}); }, ok,
       "PUT " + root + "/e.json HTTP/1.1", {{"If-Match", "\"abc\""}}, "1"},
      // Each segment escaped: a space, "#", "?", "%" and accents reach the server as one name.
      {"segments escaped", [](auto& c) { c.getBlob("/dossier 1/a#b?c%d é.json"); }, ok,
       "GET " + root + "/dossier%201/a%23b%3Fc%25d%20%C3%A9.json HTTP/1.1", {}, ""},
      {"getJSON", [](auto& c) { c.getJSON("/_metadata.json"); }, CaptureHttpServer::answer("404 Not Found"),
       "GET " + root + "/_metadata.json HTTP/1.1", {}, ""},
      {"delete", [](auto& c) { c.deleteFile("/entries/e.json"); }, CaptureHttpServer::answer("204 No Content"),
       "DELETE " + root + "/entries/e.json HTTP/1.1", {}, ""},
      {"list", [](auto& c) { c.list("/entries"); }, emptyListing, "PROPFIND " + root + "/entries/ HTTP/1.1",
       {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}},
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<propfind xmlns=\"DAV:\">\n  <prop>\n"
       "    <getlastmodified/>\n    <getcontentlength/>\n    <getetag/>\n    <resourcetype/>\n  </prop>\n</propfind>"},
      {"testConnection", [](auto& c) { EXPECT_TRUE(c.testConnection().ok); }, emptyListing,
       "PROPFIND " + std::string(kUserRoot) + " HTTP/1.1", {{"Depth", "0"}, {"Content-Type", "application/xml"}},
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<propfind xmlns=\"DAV:\"><prop><displayname/></prop></propfind>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const CaptureHttpServer server(c.answer);
    c.call(clientOf(server));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.line, c.line);
    EXPECT_EQ(request.header("Authorization"), kAuthorization);
    for (const auto& [name, value] : c.headers) EXPECT_EQ(request.header(name), value) << name;
    EXPECT_EQ(request.body, c.body);
  }
}

TEST(WebDavWire, EnsureStructureCreatesTheThreeFoldersInOrder) {
  const CaptureHttpServer server(CaptureHttpServer::answer("201 Created"));
  clientOf(server).ensureStructure();

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::string root = std::string(kUserRoot) + "/Brivane";
  EXPECT_EQ(requests[0].line, "MKCOL " + root + "/ HTTP/1.1");
  EXPECT_EQ(requests[1].line, "MKCOL " + root + "/entries/ HTTP/1.1");
  EXPECT_EQ(requests[2].line, "MKCOL " + root + "/photos/ HTTP/1.1");
}

TEST(WebDavWire, ARefusalKeepsItsBodyAsUtf8Text) {
  const CaptureHttpServer server(CaptureHttpServer::answer("500 Internal Server Error", std::string("\xff\0Échec", 8)));
  try {
    clientOf(server).putBlob("/photos/p.webp", "x", "image/webp");
    ADD_FAILURE() << "no failure";
  } catch (const WebDAVError& error) {
    EXPECT_EQ(error.status(), 500);
    // Bytes that are not UTF-8 become U+FFFD, so the text can travel on as JSON.
    EXPECT_STREQ(error.what(), "WebDAV PUT /photos/p.webp → 500: \uFFFD\uFFFDÉchec");
  }
}

TEST(WebDavWire, AServerThatStallsEndsTheRequest) {
  const CaptureHttpServer silent(std::nullopt);  // accepts the connection, never answers
  const WebDavClient client = clientOf(silent, {.connect = std::chrono::seconds(5), .slowFor = std::chrono::seconds(1)});

  EXPECT_THROW(client.getJSON("/_metadata.json"), HttpTransportError);
}

TEST(WebDavWire, AnAddressWithoutSchemeIsReachedOnlyOverTls) {
  const CaptureHttpServer plain(CaptureHttpServer::answer("201 Created"));
  const std::string address = plain.baseUrl().substr(std::string("http://").size());
  // The TLS handshake that the plain server never answers counts towards the connect limit.
  const WebDavClient client({address, "Jose", "secret", std::nullopt},
                            {.connect = std::chrono::seconds(1), .slowFor = std::chrono::seconds(1)});

  EXPECT_THROW(client.mkdirRoot(), HttpTransportError);
  EXPECT_TRUE(plain.requests().empty());  // no request, and so no credentials, in the clear
}

TEST(WebDavWire, NoFailureTextHoldsThePasswordOrTheCredentials) {
  const std::string password = "Tr3s-Secret";
  const std::string token = "Sm9zZTpUcjNzLVNlY3JldA==";  // Base64 of Jose:Tr3s-Secret
  std::vector<std::string> messages;
  const auto collect = [&](const WebDavClient& client) {
    try {
      client.mkdir("/entries");
    } catch (const std::exception& error) {
      messages.push_back(error.what());
    }
    if (auto failure = client.testConnection().error) messages.push_back(*failure);
  };

  const CaptureHttpServer refusing(CaptureHttpServer::answer("401 Unauthorized", "Bad credentials"));
  collect(WebDavClient({refusing.baseUrl(), "Jose", password, std::nullopt}));
  // A password typed into the address itself is kept out of the texts as well.
  const test_support::RefusingPort nobody;
  std::string address = nobody.address();
  address.insert(7, "Jose:" + password + "@");
  collect(WebDavClient({address + "/?key=" + password, "Jose", password, std::nullopt}));
  collect(WebDavClient({"http://Jose:" + password + "@[::1", "Jose", password, std::nullopt}));

  ASSERT_EQ(messages.size(), 6u);
  for (const auto& message : messages) {
    EXPECT_EQ(message.find(password), std::string::npos) << message;
    EXPECT_EQ(message.find(token), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace brivane::sync
