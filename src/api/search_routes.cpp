/*
 * Registers the search endpoints over the shared SearchService. The query and state endpoints call
 * startBuild before answering. The positions endpoint answers from the service as it stands,
 * starting at a position read from the query.
 */
#include "api/search_routes.hpp"

#include <algorithm>

#include "search/search_answer.hpp"

namespace brivane::api {
namespace {

using search::SearchService;

// The first position asked for: a whole number, 0 when not given.
std::size_t positionParam(const Request& request) {
  const std::string from = request.queryParam("from").value_or("0");
  // At most nine digits keeps the value below 10^9, so stoul cannot overflow. An absent "from"
  // means "0", but a present empty "from=" or a value like "12a" gives 400.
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
    // A missing q is searched as the empty string.
    return Response::bytes(search::searchAnswerJson(search, request.queryParam("q").value_or("")),
                           "application/json; charset=utf-8");
  });
  router.add("GET", "/api/search/positions", [&search](const Request& request, const PathParams&) {
    return Response::bytes(search::searchPositionsJson(search, positionParam(request)), "application/json; charset=utf-8");
  });
  router.add("GET", "/api/search/state", [&search](const Request&, const PathParams&) {
    search.startBuild();
    return Response::json({{"state", search::stateName(search.state())}});
  });
}

}  // namespace brivane::api
