#include "api/host_routes.hpp"

#include "host/host_config.hpp"

namespace brivane::api {

void registerHostRoutes(Router& router, Services&) {
  router.add("GET", "/api/host/version", [](const Request&, const PathParams&) {
    return Response::json({{"name", host::kHostConfig.productName}, {"version", host::kHostConfig.version}});
  });
  // Sends the body back unchanged: proves that request bodies cross the transport intact.
  router.add("POST", "/api/host/echo", [](const Request& request, const PathParams&) {
    return Response::bytes(request.body, "application/octet-stream");
  });
}

}  // namespace brivane::api
