#include "api/search_routes.hpp"

namespace brivane::api {
namespace {

using workspace::SearchService;

const char* stateName(SearchService::State state) {
  switch (state) {
    case SearchService::State::building: return "building";
    case SearchService::State::ready: return "ready";
    case SearchService::State::failed: return "failed";
  }
  return "failed";
}

std::string stringField(const nlohmann::json& body, const char* name) {
  if (!body.is_object() || !body.contains(name) || !body[name].is_string()) {
    throw BadRequest(std::string("search record: \"") + name + "\" must be a string");
  }
  return body[name].get<std::string>();
}

}  // namespace

void registerSearchRoutes(Router& router, Services& services) {
  SearchService& search = services.search;
  // The workspace's first question starts the build.
  router.add("GET", "/api/search", [&search](const Request& request, const PathParams&) {
    search.startBuild();
    const SearchService::Answer answer = search.search(request.queryParam("q").value_or(""));
    return Response::json({{"state", stateName(answer.state)}, {"ids", answer.ids}});
  });
  router.add("GET", "/api/search/state", [&search](const Request&, const PathParams&) {
    search.startBuild();
    return Response::json({{"state", stateName(search.state())}});
  });
  router.add("PUT", "/api/search/entries/:id", [&search](const Request& request, const PathParams& params) {
    const nlohmann::json body = nlohmann::json::parse(request.body);
    search.indexEntry(params.at("id"), stringField(body, "title"), stringField(body, "content"));
    return Response::noContent();
  });
  router.add("DELETE", "/api/search/entries/:id", [&search](const Request&, const PathParams& params) {
    search.removeFromIndex(params.at("id"));
    return Response::noContent();
  });
}

}  // namespace brivane::api
