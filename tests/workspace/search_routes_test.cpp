#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/routes.hpp"
#include "support/temp_dir.hpp"

namespace brivane::api {
namespace {

Request request(std::string method, std::string path, std::string query = {}, std::string body = {}) {
  Request r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.query = std::move(query);
  r.body = std::move(body);
  return r;
}

nlohmann::json answerOf(const Router& router, const Request& r) {
  const Response response = router.handle(r);
  EXPECT_EQ(response.status, 200) << response.body;
  return nlohmann::json::parse(response.body);
}

// The ids an answer marks, read through the index's positions as the page reads them; checks that
// the count and the size of the bitmap agree with them.
nlohmann::json matchedIds(const Router& router, const std::string& query) {
  const nlohmann::json answer = answerOf(router, request("GET", "/api/search", query));
  EXPECT_EQ(answer["state"], "ready");
  const nlohmann::json positions = answerOf(router, request("GET", "/api/search/positions"));
  EXPECT_EQ(positions["generation"], answer["generation"]);
  EXPECT_EQ(positions["ids"].size(), answer["positions"].get<std::size_t>());
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char c : answer["matches"].get<std::string>()) {
    if (c == '=') break;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(kAlphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
    }
  }
  EXPECT_EQ(bytes.size(), (positions["ids"].size() + 7) / 8);
  nlohmann::json ids = nlohmann::json::array();
  for (std::size_t position = 0; position < positions["ids"].size(); ++position) {
    if ((bytes[position / 8] >> (position % 8)) & 1) ids.push_back(positions["ids"][position]);
  }
  EXPECT_EQ(answer["count"], ids.size());
  return ids;
}

store::Entry entry(std::string id, std::string title, store::TimeMs created) {
  store::Entry e;
  e.id = std::move(id);
  e.title = std::move(title);
  e.content = "vent";
  e.dateCreated = e.dateModified = created;
  return e;
}

TEST(SearchRoutes, BuildsFromTheJournalOnFirstUseThenQueriesAndUpdatesThroughTheApi) {
  testing::TempDir dir;
  Services services(dir.path());
  services.journal.saveEntry(entry("older", "Été à Brest", 1000));
  services.journal.saveEntry(entry("newer", "Brest l'été", 2000));
  const Router router = makeRouter(services);
  while (answerOf(router, request("GET", "/api/search/state"))["state"] == "building") {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Newest first, as the journal lists its entries.
  EXPECT_EQ(matchedIds(router, "q=%C3%A9t%C3%A9+brest"), nlohmann::json::parse(R"(["newer", "older"])"));

  const Response put = router.handle(request("PUT", "/api/search/entries/b", {}, R"({"title": "Brest", "content": ""})"));
  EXPECT_EQ(put.status, 204);
  EXPECT_EQ(matchedIds(router, "q=brest"), nlohmann::json::parse(R"(["newer", "older", "b"])"));
  EXPECT_EQ(router.handle(request("DELETE", "/api/search/entries/older")).status, 204);
  EXPECT_EQ(matchedIds(router, "q=brest"), nlohmann::json::parse(R"(["newer", "b"])"));
  // The removed entry's position stays, as a hole, until the index is compacted.
  EXPECT_EQ(answerOf(router, request("GET", "/api/search/positions", "from=1")),
            nlohmann::json::parse(R"({"state": "ready", "generation": )" +
                                  answerOf(router, request("GET", "/api/search"))["generation"].dump() + R"(, "ids": ["", "b"]})"));
  EXPECT_EQ(matchedIds(router, ""), nlohmann::json::array());

  // Any id comes back as the JSON text of that id.
  EXPECT_EQ(router.handle(request("PUT", "/api/search/entries/q%22b%5Cs%0A%01", {}, R"({"title": "Brest", "content": ""})")).status, 204);
  EXPECT_EQ(matchedIds(router, "q=brest").back(), "q\"b\\s\n\u0001");
  for (const char* from : {"from=-1", "from=x", "from=", "from=12345678901"}) {
    EXPECT_EQ(router.handle(request("GET", "/api/search/positions", from)).status, 400) << from;
  }

  EXPECT_EQ(router.handle(request("PUT", "/api/search/entries/c", {}, R"({"title": 3})")).status, 400);
  EXPECT_EQ(router.handle(request("PUT", "/api/search/entries/c", {}, "not json")).status, 400);
}

}  // namespace
}  // namespace brivane::api
