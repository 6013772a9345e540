#include "host/loopback_guard.hpp"

#include <algorithm>

namespace brivane::host {
namespace {

std::vector<std::string> ownAuthorities(int port) {
  const std::string suffix = ":" + std::to_string(port);
  return {"127.0.0.1" + suffix, "localhost" + suffix};
}

}  // namespace

std::optional<std::string> LoopbackGuard::refusal(const std::optional<std::string>& hostHeader,
                                                  const std::optional<std::string>& originHeader,
                                                  const std::optional<std::string>& fetchSiteHeader) const {
  const std::vector<std::string> authorities = ownAuthorities(port);
  if (!hostHeader || std::find(authorities.begin(), authorities.end(), *hostHeader) == authorities.end()) {
    return "refused: the Host \"" + hostHeader.value_or("") + "\" is not this server's loopback address";
  }
  // An absent header compares unequal, so only a present "cross-site" value refuses.
  if (fetchSiteHeader == "cross-site") return std::string("refused: requests from another site's page are not served");
  if (!originHeader) return std::nullopt;
  const bool own = std::any_of(authorities.begin(), authorities.end(),
                               [&](const std::string& authority) { return *originHeader == "http://" + authority; });
  if (own || std::find(allowedOrigins.begin(), allowedOrigins.end(), *originHeader) != allowedOrigins.end()) {
    return std::nullopt;
  }
  return "refused: requests from the page \"" + *originHeader + "\" are not served";
}

std::string httpRefusalText(int status) {
  switch (status) {
    case 400: return "malformed HTTP request";
    case 404: return "not found";
    case 411: return "the request body has no length";
    case 414: return "request address too long";
    default: return "HTTP error " + std::to_string(status);
  }
}

}  // namespace brivane::host
