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

 private:
  ScriptServer server_;
};

}  // namespace brivane::test_support
