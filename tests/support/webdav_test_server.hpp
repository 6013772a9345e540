#pragma once
#include <string>
#include <vector>

#include "support/script_server.hpp"

namespace brivane::test_support {

// A real WebDAV server (Apache httpd with mod_dav, tests/support/webdav_server.py) on loopback for
// as long as this object lives.
class WebDavTestServer {
 public:
  // arguments: the script's options, such as {"--user", "name:password", "--deny", "Brivane/x"}.
  explicit WebDavTestServer(const std::vector<std::string>& arguments) : server_("webdav_server.py", arguments) {}

  // Such as http://127.0.0.1:41234, without a final "/".
  const std::string& baseUrl() const { return server_.baseUrl(); }

  // Stops Apache, keeping the users' folders: the server is unreachable until startServing.
  void stopServing() {
    if (server_.command("stop") != "stopped") throw std::runtime_error("the WebDAV test server did not stop");
  }
  // Starts Apache again on the same address.
  void startServing() {
    if (server_.command("start") != "started") throw std::runtime_error("the WebDAV test server did not start again");
  }
  // The number of requests Apache has answered since it first started.
  int requestCount() { return std::stoi(server_.command("requests")); }

 private:
  ScriptServer server_;
};

}  // namespace brivane::test_support
