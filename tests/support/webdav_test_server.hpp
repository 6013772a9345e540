#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "support/script_server.hpp"

namespace brivane::test_support {

// The WebDAV servers the sync is checked against: Apache httpd with mod_dav
// (tests/support/webdav_server.py), and SabreDAV, nginx, lighttpd and rclone
// (tests/support/webdav_peer_server.py).
enum class WebDavServerKind { apache, sabredav, nginx, lighttpd, rclone };

inline const char* nameOf(WebDavServerKind kind) {
  switch (kind) {
    case WebDavServerKind::apache: return "apache";
    case WebDavServerKind::sabredav: return "sabredav";
    case WebDavServerKind::nginx: return "nginx";
    case WebDavServerKind::lighttpd: return "lighttpd";
    case WebDavServerKind::rclone: return "rclone";
  }
  throw std::logic_error("unknown WebDAV server kind");
}

// A real WebDAV server on loopback for as long as this object lives, each user's folder at
// /remote.php/dav/files/{user}/ with Basic authentication.
class WebDavTestServer {
 public:
  // Apache, with the script's options, such as {"--user", "name:password", "--deny", "Brivane/x"}.
  explicit WebDavTestServer(const std::vector<std::string>& arguments) : server_("webdav_server.py", arguments) {}
  // A server of that kind with one user (NAME:PASSWORD); for Apache, extra holds more options.
  WebDavTestServer(WebDavServerKind kind, const std::string& user, std::vector<std::string> extra = {})
      : server_(kind == WebDavServerKind::apache ? "webdav_server.py" : "webdav_peer_server.py",
                argumentsFor(kind, user, std::move(extra))) {}

  // Such as http://127.0.0.1:41234, without a final "/".
  const std::string& baseUrl() const { return server_.baseUrl(); }

  // Apache only: stops the server, keeping the users' folders; unreachable until startServing.
  void stopServing() {
    if (server_.command("stop") != "stopped") throw std::runtime_error("the WebDAV test server did not stop");
  }
  // Apache only: starts the server again on the same address.
  void startServing() {
    if (server_.command("start") != "started") throw std::runtime_error("the WebDAV test server did not start again");
  }
  // The number of requests the server has received since it started (each counted before it is
  // answered).
  int requestCount() { return std::stoi(server_.command("requests")); }

 private:
  static std::vector<std::string> argumentsFor(WebDavServerKind kind, const std::string& user,
                                               std::vector<std::string> extra) {
    std::vector<std::string> arguments{"--user", user};
    if (kind != WebDavServerKind::apache) {
      if (!extra.empty()) throw std::logic_error("only the Apache test server takes further options");
      arguments.insert(arguments.begin(), {"--kind", nameOf(kind)});
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
  }

  ScriptServer server_;
};

}  // namespace brivane::test_support
