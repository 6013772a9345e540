#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/routes.hpp"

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

TEST(SearchRoutes, QueriesAndUpdatesTheIndexThroughTheApi) {
  Services services(std::filesystem::temp_directory_path());
  const Router router = makeRouter(services);
  services.search.startBuild([] { return std::vector<workspace::SearchRecord>{{"a", "Été à Brest", "vent"}}; });
  while (answerOf(router, request("GET", "/api/search/state"))["state"] == "building") {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(answerOf(router, request("GET", "/api/search", "q=%C3%A9t%C3%A9+brest")),
            nlohmann::json::parse(R"({"state": "ready", "ids": ["a"]})"));

  const Response put = router.handle(request("PUT", "/api/search/entries/b", {}, R"({"title": "Brest", "content": ""})"));
  EXPECT_EQ(put.status, 204);
  EXPECT_EQ(answerOf(router, request("GET", "/api/search", "q=brest"))["ids"], nlohmann::json::parse(R"(["a", "b"])"));
  EXPECT_EQ(router.handle(request("DELETE", "/api/search/entries/a")).status, 204);
  EXPECT_EQ(answerOf(router, request("GET", "/api/search", "q=brest"))["ids"], nlohmann::json::parse(R"(["b"])"));
  EXPECT_EQ(answerOf(router, request("GET", "/api/search"))["ids"], nlohmann::json::array());

  const Response bad = router.handle(request("PUT", "/api/search/entries/c", {}, R"({"title": 3})"));
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(router.handle(request("PUT", "/api/search/entries/c", {}, "not json")).status, 400);
}

}  // namespace
}  // namespace brivane::api
