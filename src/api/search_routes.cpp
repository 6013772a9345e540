#include "api/search_routes.hpp"

#include <algorithm>

#include "workspace/search_answer.hpp"

namespace brivane::api {
namespace {

using workspace::SearchService;

std::string stringField(const nlohmann::json& body, const char* name) {
  if (!body.is_object() || !body.contains(name) || !body[name].is_string()) {
    throw BadRequest(std::string("search record: \"") + name + "\" must be a string");
  }
  return body[name].get<std::string>();
}

// The first position asked for: a whole number, 0 when not given.
std::size_t positionParam(const Request& request) {
  const std::string from = request.queryParam("from").value_or("0");
  if (from.empty() || from.size() > 9 || !std::all_of(from.begin(), from.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    throw BadRequest("search positions: \"from\" must be a whole number");
  }
  return std::stoul(from);
}

}  // namespace

void registerSearchRoutes(Router& router, Services& services) {
  SearchService& search = services.search;
  // The workspace's first question starts the build.
  router.add("GET", "/api/search", [&search](const Request& request, const PathParams&) {
    search.startBuild();
    return Response::bytes(workspace::searchAnswerJson(search, request.queryParam("q").value_or("")),
                           "application/json; charset=utf-8");
  });
  router.add("GET", "/api/search/positions", [&search](const Request& request, const PathParams&) {
    return Response::bytes(workspace::searchPositionsJson(search, positionParam(request)), "application/json; charset=utf-8");
  });
  router.add("GET", "/api/search/state", [&search](const Request&, const PathParams&) {
    search.startBuild();
    return Response::json({{"state", workspace::stateName(search.state())}});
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
