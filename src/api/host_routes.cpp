#include "api/host_routes.hpp"

#include "common/product.hpp"

namespace brivane::api {

void registerHostRoutes(Router& router, Services&) {
  router.add("GET", "/api/host/version", [](const Request&, const PathParams&) {
    return Response::json({{"name", kProductName}, {"version", kProductVersion}});
  });
  // Sends the body back unchanged: proves that request bodies cross the transport intact.
  router.add("POST", "/api/host/echo", [](const Request& request, const PathParams&) {
    return Response::bytes(request.body, "application/octet-stream");
  });
}

}  // namespace brivane::api
