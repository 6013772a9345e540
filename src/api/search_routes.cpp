#include "api/search_routes.hpp"

#include "workspace/search_answer.hpp"

namespace brivane::api {
namespace {

using workspace::SearchService;

}  // namespace

void registerSearchRoutes(Router& router, Services& services) {
  SearchService& search = services.search;
  // The workspace's first question starts the build.
  router.add("GET", "/api/search", [&search](const Request& request, const PathParams&) {
    search.startBuild();
    return Response::bytes(workspace::searchAnswerJson(search, request.queryParam("q").value_or("")),
                           "application/json; charset=utf-8");
  });
  router.add("GET", "/api/search/state", [&search](const Request&, const PathParams&) {
    search.startBuild();
    return Response::json({{"state", workspace::stateName(search.state())}});
  });
}

}  // namespace brivane::api
