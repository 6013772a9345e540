#pragma once
// Who may use the devserver. Every account on the machine can reach a loopback port, so the server
// serves only whoever holds the token it printed as it started: in the cookie that the first page
// load with `?token=` set, or as `Authorization: Bearer …` (tests, scripts, the hot-reload proxy).
#include <optional>
#include <string>
#include <string_view>

namespace brivane::host {

struct DevserverAccess {
  std::string token;
  int port = 0;

  // Named after the port: cookies do not tell ports apart, and two devservers of one machine
  // must not overwrite each other's.
  std::string cookieName() const;
  // Whether the request's Authorization or Cookie header carries the token.
  bool admits(const std::optional<std::string>& authorization, const std::optional<std::string>& cookie) const;
  // Whether `offered` (the `token` parameter of a page's address) is the token.
  bool matches(std::string_view offered) const;
  // The Set-Cookie value that admits a browser from then on; out of reach of the page's scripts
  // and never sent by another site's page.
  std::string admissionCookie() const;
};

// BRIVANE_DEVSERVER_TOKEN when it is set and not empty (tests and scripts fix it that way; letters,
// digits, - and _ only, or this throws);
// otherwise 32 bytes from the kernel's secure random source, in hexadecimal.
std::string devserverToken();

}  // namespace brivane::host
