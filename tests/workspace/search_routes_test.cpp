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
  EXPECT_EQ(answerOf(router, request("GET", "/api/search", "q=%C3%A9t%C3%A9+brest")),
            nlohmann::json::parse(R"({"state": "ready", "ids": ["newer", "older"]})"));

  const Response put = router.handle(request("PUT", "/api/search/entries/b", {}, R"({"title": "Brest", "content": ""})"));
  EXPECT_EQ(put.status, 204);
  EXPECT_EQ(answerOf(router, request("GET", "/api/search", "q=brest"))["ids"], nlohmann::json::parse(R"(["newer", "older", "b"])"));
  EXPECT_EQ(router.handle(request("DELETE", "/api/search/entries/older")).status, 204);
  EXPECT_EQ(answerOf(router, request("GET", "/api/search", "q=brest"))["ids"], nlohmann::json::parse(R"(["newer", "b"])"));
  EXPECT_EQ(answerOf(router, request("GET", "/api/search"))["ids"], nlohmann::json::array());

  // Any id comes back as the JSON text of that id.
  EXPECT_EQ(router.handle(request("PUT", "/api/search/entries/q%22b%5Cs%0A%01", {}, R"({"title": "Brest", "content": ""})")).status, 204);
  EXPECT_EQ(answerOf(router, request("GET", "/api/search", "q=brest"))["ids"].back(), "q\"b\\s\n\u0001");

  EXPECT_EQ(router.handle(request("PUT", "/api/search/entries/c", {}, R"({"title": 3})")).status, 400);
  EXPECT_EQ(router.handle(request("PUT", "/api/search/entries/c", {}, "not json")).status, 400);
}

}  // namespace
}  // namespace brivane::api
