#include <algorithm>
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

TEST(SearchRoutes, BuildsFromTheJournalOnFirstUseThenFollowsEveryWriteOfTheStore) {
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

  // A save through the API, an edit and a deletion in the store: the index follows each.
  const nlohmann::json added = {{"id", "b"}, {"title", "Brest"}, {"content", ""}, {"dateCreated", 3000},
                                {"dateModified", 3000}, {"tags", nlohmann::json::array()},
                                {"photoIds", nlohmann::json::array()}};
  const Response put = router.handle(request("PUT", "/api/store/entries/b", {}, added.dump()));
  EXPECT_EQ(put.status, 204) << put.body;
  EXPECT_EQ(matchedIds(router, "q=brest"), nlohmann::json::parse(R"(["newer", "older", "b"])"));
  services.journal.saveEntry(entry("newer", "Quimper", 2000));
  EXPECT_EQ(matchedIds(router, "q=brest"), nlohmann::json::parse(R"(["older", "b"])"));
  EXPECT_EQ(matchedIds(router, "q=quimper"), nlohmann::json::parse(R"(["newer"])"));
  EXPECT_EQ(router.handle(request("DELETE", "/api/store/entries/older")).status, 204);
  EXPECT_EQ(matchedIds(router, "q=brest"), nlohmann::json::parse(R"(["b"])"));
  EXPECT_EQ(matchedIds(router, ""), nlohmann::json::array());
  // The deleted entry's position stays, as a hole, until the index is compacted.
  const nlohmann::json positions = answerOf(router, request("GET", "/api/search/positions", "from=0"))["ids"];
  EXPECT_EQ(std::count(positions.begin(), positions.end(), "older"), 0);
  EXPECT_EQ(std::count(positions.begin(), positions.end(), "b"), 1);
  for (const char* from : {"from=-1", "from=x", "from=", "from=12345678901"}) {
    EXPECT_EQ(router.handle(request("GET", "/api/search/positions", from)).status, 400) << from;
  }

  // Any id comes back as the JSON text of that id.
  services.journal.saveEntry(entry("q\"b\\s\n\u0001", "Brest", 4000));
  EXPECT_EQ(matchedIds(router, "q=brest").back(), "q\"b\\s\n\u0001");
  // The index is the server's own: the page has no way to write to it.
  EXPECT_EQ(router.handle(request("PUT", "/api/search/entries/c", {}, R"({"title": "x", "content": ""})")).status, 404);
}

}  // namespace
}  // namespace brivane::api
