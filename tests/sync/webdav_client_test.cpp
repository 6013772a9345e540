// The WebDAV client against a real Apache mod_dav server on loopback.
#include "sync/webdav_client.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "common/percent_decode.hpp"
#include "webdav_server_fixture.hpp"

namespace brivane::sync {
namespace {

using WebDavClientTest = WebDavServerTest;

// Milliseconds since the epoch as a double, the unit RemoteItem::lastModified is compared in
// below.
double nowMs() {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// The WebDAVError that the call fails with; fails the test when it does not.
WebDAVError webdavErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const WebDAVError& error) {
    return error;
  }
  ADD_FAILURE() << "no WebDAVError";
  // Reached only when the call did not throw; the failure is already recorded, and a WebDAVError
  // is still returned so the caller's checks can run.
  return WebDAVError(0, "", "", "");
}

// list gives items in whatever order the server answers, so tests sort by name before indexing.
std::vector<RemoteItem> sortedByName(std::vector<RemoteItem> items) {
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return items;
}

TEST_F(WebDavClientTest, CreatesTheStructureAndToleratesItExisting) {
  const WebDavClient client = clientFor(kJean);
  client.ensureStructure();
  client.ensureStructure();  // 405 on every folder: they exist already
  // mkdir on an existing folder also passes quietly, like the repeated ensureStructure.
  client.mkdir("/entries");

  // The root holds exactly the two folders ensureStructure creates; list leaves out the listed
  // folder itself.
  const auto items = sortedByName(client.list("/"));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "entries");
  EXPECT_TRUE(items[0].isDirectory);
  EXPECT_EQ(items[1].name, "photos");
  EXPECT_TRUE(items[1].isDirectory);
}

TEST_F(WebDavClientTest, StoresJsonIndentedByTwoSpacesInUtf8) {
  const WebDavClient client = clientFor(kJean);
  client.ensureStructure();
  // ordered_json keeps keys in insertion order, which the byte comparison below relies on; the
  // title mixes accented letters, a symbol beyond Latin-1 and escaped quotes.
  const auto entry = nlohmann::ordered_json::parse(
      R"({"id":"e1","title":"Été ☀ \"chez nous\"","dateModified":1765703107000,"tags":["a","b"],"weather":null})");

  client.putJSON("/entries/e1.json", entry);

  EXPECT_EQ(client.getJSON("/entries/e1.json"), entry);
  // getBlob reads the raw stored bytes: two-space indentation, keys in their given order, UTF-8
  // characters written as they are and only the quotes escaped.
  EXPECT_EQ(client.getBlob("/entries/e1.json"),
            "{\n  \"id\": \"e1\",\n  \"title\": \"Été ☀ \\\"chez nous\\\"\",\n  \"dateModified\": 1765703107000,\n"
            "  \"tags\": [\n    \"a\",\n    \"b\"\n  ],\n  \"weather\": null\n}");

  client.putJSON("/entries/e1.json", {{"id", "e1"}});  // replaced
  EXPECT_EQ(client.getJSON("/entries/e1.json"), nlohmann::ordered_json({{"id", "e1"}}));
}

TEST_F(WebDavClientTest, StoresBytesAndDeletesFiles) {
  const WebDavClient client = clientFor(kJean);
  client.ensureStructure();
  // Every byte value, NUL and 0xFF included, in a photo-sized body (past 1 MiB, where the client
  // waits for the server's 100 Continue).
  std::string bytes(3 << 20, '\0');
  // Since 7 and 256 share no factor, (i * 7) % 256 runs through all 256 values; i = 37 gives 259 %
  // 256 = 3.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7) % 256);

  client.putBlob("/photos/p1.webp", bytes, "image/webp");
  // An empty body with no content type must store too, and read back as an empty string rather
  // than as nothing.
  client.putBlob("/photos/empty.bin", "");
  EXPECT_EQ(client.getBlob("/photos/p1.webp"), bytes);
  EXPECT_EQ(client.getBlob("/photos/empty.bin"), "");

  client.deleteFile("/photos/p1.webp");
  // A deleted file reads as std::nullopt, the same as one that never existed.
  EXPECT_EQ(client.getBlob("/photos/p1.webp"), std::nullopt);
}

TEST_F(WebDavClientTest, MissingFilesAreNoneAndDeletingThemIsNoFailure) {
  const WebDavClient client = clientFor(kJean);
  client.ensureStructure();

  EXPECT_EQ(client.getJSON("/_metadata.json"), std::nullopt);
  EXPECT_EQ(client.getBlob("/photos/absent.webp"), std::nullopt);
  // Deleting an absent file returns without throwing.
  client.deleteFile("/entries/absent.json");
}

TEST_F(WebDavClientTest, ListsFoldersAndFilesWithNamesSizesAndDates) {
  const WebDavClient client = clientFor(kJean);
  client.ensureStructure();
  // before and after bracket the writes so each item's server-side date can be checked against
  // local time.
  const double before = nowMs();
  client.putJSON("/entries/a.json", {{"id", "a"}});
  client.putBlob("/entries/été 2025.bin", "12345");
  client.mkdir("/entries/archives");
  const double after = nowMs();

  const auto items = sortedByName(client.list("/entries"));

  ASSERT_EQ(items.size(), 3u);  // without the folder itself
  EXPECT_EQ(items[0].name, "a.json");
  EXPECT_EQ(items[0].size, 15);  // {\n  "id": "a"\n}
  EXPECT_FALSE(items[0].isDirectory);
  EXPECT_EQ(items[1].name, "archives");
  EXPECT_TRUE(items[1].isDirectory);
  EXPECT_EQ(items[1].size, 0);
  EXPECT_EQ(items[2].name, "été 2025.bin");
  EXPECT_EQ(items[2].size, 5);
  EXPECT_NE(items[2].path.find("%20"), std::string::npos);  // the href as the server wrote it
  EXPECT_EQ(percentDecodeUtf8(items[2].path), "/remote.php/dav/files/jean dupont/Brivane/entries/été 2025.bin");
  for (const auto& item : items) {
    // HTTP dates count whole seconds.
    EXPECT_GE(item.lastModified, before - 1000) << item.name;
    EXPECT_LE(item.lastModified, after) << item.name;
  }
}

TEST_F(WebDavClientTest, WorksForAUserNameWithASpaceAndAnAccent) {
  const WebDavClient client = clientFor(kJose);
  // The user name is percent-encoded as UTF-8 in the root path: é becomes %C3%A9 and the space
  // %20.
  EXPECT_EQ(client.rootPath(), baseUrl() + "/remote.php/dav/files/Jos%C3%A9%20Dupont/Brivane");

  client.ensureStructure();
  client.putJSON("/entries/j.json", {{"auteur", kJose.name}});

  EXPECT_EQ(client.getJSON("/entries/j.json"), nlohmann::ordered_json({{"auteur", "José Dupont"}}));
  const auto items = client.list("/entries");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "j.json");
}

TEST_F(WebDavClientTest, NamesWithReservedCharactersTravelAsOneSegment) {
  const WebDavClient client = clientFor(kJean);
  client.ensureStructure();
  // Space, #, ?, % and + each mean something in a URL; write, read, listing and deletion must all
  // encode them so the name stays one path segment and comes back unchanged.
  const std::string name = "a b#c?d%e+é.json";
  client.putJSON("/entries/" + name, {{"n", 1}});

  EXPECT_EQ(client.getJSON("/entries/" + name), nlohmann::ordered_json({{"n", 1}}));
  const auto items = client.list("/entries");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, name);
  client.deleteFile("/entries/" + name);
  EXPECT_TRUE(client.list("/entries").empty());
}

TEST_F(WebDavClientTest, AcceptsAPasswordBeyondLatin1) {
  // kEuro's password holds characters outside Latin-1, yet the credentials must still be accepted
  // by the server.
  const WebDavClient client = clientFor(kEuro);
  client.ensureStructure();
  EXPECT_TRUE(client.testConnection().ok);
  EXPECT_NO_THROW(client.list(""));
}

TEST_F(WebDavClientTest, ReportsTheFileVersionAndHonoursConditions) {
  const WebDavClient client = clientFor(kJean);
  client.ensureStructure();
  // If-None-Match: * lets the PUT through only when no file exists yet; putJSON returns the new
  // version tag only when the server reports one, hence the optional.
  const std::optional<std::string> first = client.putJSON("/entries/v.json", 1, {{"If-None-Match", "*"}});
  const auto listed = client.list("/entries");
  ASSERT_EQ(listed.size(), 1u);
  ASSERT_FALSE(listed[0].etag.empty());
  // Compared only when the PUT's answer carried a version tag.
  if (first) {
    EXPECT_EQ(*first, listed[0].etag);
  }
  const std::optional<HttpResponse> file = client.getFile("/entries/v.json");
  ASSERT_TRUE(file);
  // The header is looked up by its lowercase name.
  EXPECT_TRUE(file->header("etag"));

  // Creating over an existing file, or replacing a version that is no longer there, is refused.
  EXPECT_EQ(webdavErrorOf([&] { client.putJSON("/entries/v.json", 2, {{"If-None-Match", "*"}}); }).status(), 412);
  // If-Match with a tag the file never had is refused with 412 as well.
  EXPECT_EQ(webdavErrorOf([&] { client.putJSON("/entries/v.json", 4, {{"If-Match", "\"autre-version\""}}); }).status(),
            412);
  // Neither refused write changed the stored value 1.
  EXPECT_EQ(client.getJSON("/entries/v.json"), nlohmann::ordered_json(1));
}

TEST_F(WebDavClientTest, ReachesTheUsersFolderThroughTheLegacyPath) {
  std::string address = baseUrl();
  address.replace(address.find("127.0.0.1"), 9, "owncloud.localhost");  // *.localhost is loopback
  const WebDavClient legacy({address, kJean.name, kJean.password, std::nullopt});
  EXPECT_EQ(legacy.rootPath(), address + "/remote.php/webdav/Brivane");

  legacy.ensureStructure();
  legacy.putJSON("/_library.json", {{"folders", nlohmann::ordered_json::array()}});

  // The file written through the legacy path reads back through the usual client, so both paths
  // reach the same user folder.
  EXPECT_EQ(clientFor(kJean).getJSON("/_library.json"),
            nlohmann::ordered_json({{"folders", nlohmann::ordered_json::array()}}));
}

TEST_F(WebDavClientTest, WrongPasswordFailsWith401AtTheFirstFolder) {
  const WebDavClient client = clientFor({kJean.name, "mauvais"});

  // ensureStructure stops at its first request, the MKCOL of the root "/".
  const WebDAVError refused = webdavErrorOf([&] { client.ensureStructure(); });
  EXPECT_EQ(refused.status(), 401);
  EXPECT_EQ(refused.method(), "MKCOL");
  EXPECT_EQ(refused.path(), "/");
  EXPECT_STREQ(refused.what(), "WebDAV MKCOL / → 401: ");  // the root folder's answer is not read

  const WebDAVError get = webdavErrorOf([&] { client.getJSON("/_metadata.json"); });
  EXPECT_EQ(get.status(), 401);
  // For a GET the answer is read, so the message carries the start of the server's HTML page after
  // the status.
  EXPECT_EQ(std::string(get.what()).rfind("WebDAV GET /_metadata.json → 401: <!DOCTYPE", 0), 0u) << get.what();
}

TEST_F(WebDavClientTest, RefusedFolderFailsWith403AndAnExcerptOfTheAnswer) {
  const WebDavClient client = clientFor(kJean);
  client.ensureStructure();

  // The error records the method, the status and the path as the caller gave it, relative to the
  // root.
  const WebDAVError listing = webdavErrorOf([&] { client.list("/denied"); });
  EXPECT_EQ(listing.status(), 403);
  EXPECT_EQ(listing.method(), "PROPFIND");
  EXPECT_EQ(listing.path(), "/denied");

  const std::string put = webdavErrorOf([&] { client.putJSON("/denied/x.json", {{"id", "x"}}); }).what();
  EXPECT_EQ(put.rfind("WebDAV PUT /denied/x.json → 403: <!DOCTYPE HTML", 0), 0u) << put;
  // Apache's page is longer than an excerpt: its white space made single spaces, cut with "…".
  EXPECT_NE(put.find("<html><head> <title>403 Forbidden</title>"), std::string::npos) << put;
  EXPECT_TRUE(put.ends_with("…")) << put;
}

TEST_F(WebDavClientTest, RefusedPutCarriesTheAnswerTextWhole) {
  const WebDavClient client = clientFor(kJean);
  client.ensureStructure();

  // The 507 answer's text is kQuotaText, carried whole into the message rather than cut like a
  // long HTML page.
  const WebDAVError full = webdavErrorOf([&] { client.putJSON("/full/e1.json", {{"id", "e1"}}); });

  EXPECT_EQ(full.status(), 507);
  EXPECT_EQ(full.path(), "/full/e1.json");
  EXPECT_EQ(std::string(full.what()), std::string("WebDAV PUT /full/e1.json → 507: ") + kQuotaText);
}

TEST_F(WebDavClientTest, RootFolderWithoutItsParentFailsWith409AndNoBodyText) {
  // The root points into a folder that does not exist, so creating the root conflicts.
  const WebDavClient client = clientFor(kJean, "/remote.php/dav/files/jean%20dupont/absent");

  const WebDAVError conflict = webdavErrorOf([&] { client.mkdirRoot(); });

  EXPECT_EQ(conflict.status(), 409);
  EXPECT_STREQ(conflict.what(), "WebDAV MKCOL / → 409: ");
}

TEST_F(WebDavClientTest, DoesNotFollowRedirects) {
  const WebDavClient client = clientFor(kJean);
  client.ensureStructure();

  // A 302 is reported as an error with that status instead of being followed, for reads and writes
  // alike.
  EXPECT_EQ(webdavErrorOf([&] { client.getJSON("/moved/x.json"); }).status(), 302);
  EXPECT_EQ(webdavErrorOf([&] { client.putJSON("/moved/x.json", {{"id", "x"}}); }).status(), 302);
}

TEST_F(WebDavClientTest, ADocumentThatIsNotJsonFailsWithTheReadersError) {
  const WebDavClient client = clientFor(kJean);
  client.ensureStructure();
  // Stores bytes that are not JSON at a JSON document's path through putBlob, which does no
  // parsing.
  client.putBlob("/_metadata.json", "<html>pas du JSON</html>", "text/html");

  // The parser's own exception passes through getJSON, not wrapped in a WebDAVError.
  EXPECT_THROW(client.getJSON("/_metadata.json"), nlohmann::ordered_json::parse_error);
}

}  // namespace
}  // namespace brivane::sync
