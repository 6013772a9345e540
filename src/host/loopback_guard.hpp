#pragma once
// What the devserver lets in. It serves the journal on a loopback port, where every web page the
// developer has open can send it requests: a request must name the server's own loopback address
// as its Host (no DNS rebinding) and, when it carries an Origin, come from a page of that address
// or of one the developer allowed (the interface's hot-reload server); and a request the browser
// marks as sent by another site's page is refused whatever it carries.
#include <optional>
#include <string>
#include <vector>

namespace brivane::host {

struct LoopbackGuard {
  int port = 0;
  std::vector<std::string> allowedOrigins;  // besides the server's own, as "http://host:port"

  // The reason to refuse a request with these headers (none when a header is absent), or none.
  std::optional<std::string> refusal(const std::optional<std::string>& hostHeader,
                                     const std::optional<std::string>& originHeader,
                                     const std::optional<std::string>& fetchSiteHeader) const;
};

// The text of the JSON error answer for a status the HTTP layer set itself (a missing length, a
// malformed request); a body too large gets the API's own text.
std::string httpRefusalText(int status);

}  // namespace brivane::host
