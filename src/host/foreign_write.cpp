/*
 * Flags API requests that write and carry an Origin other than the application's own; non-API
 * paths, reads, and writes with no Origin header all pass.
 */
#include "host/foreign_write.hpp"

#include "host/host_config.hpp"

namespace brivane::host {

bool isReadMethod(std::string_view method) { return method == "GET" || method == "HEAD" || method == "OPTIONS"; }

bool isForeignWrite(const api::Request& request) {
  if (!api::isApiPath(request.path) || isReadMethod(request.method)) return false;
  const auto origin = request.headers.find("origin");
  return origin != request.headers.end() && origin->second != kAppOrigin;
}

}  // namespace brivane::host
