#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace brivane::test_support {

// A real WebDAV server (Apache httpd with mod_dav, tests/support/webdav_server.py) on loopback for
// as long as this object lives. The server also stops when the test process ends in any way,
// even by a crash: the script stops Apache when its standard input, held by this process, closes.
class WebDavTestServer {
 public:
  // arguments: the script's options, such as {"--user", "name:password", "--deny", "Brivane/x"}.
  explicit WebDavTestServer(const std::vector<std::string>& arguments);
  ~WebDavTestServer();
  WebDavTestServer(const WebDavTestServer&) = delete;
  WebDavTestServer& operator=(const WebDavTestServer&) = delete;

  // Such as http://127.0.0.1:41234, without a final "/".
  const std::string& baseUrl() const { return baseUrl_; }

 private:
  void stop();

  pid_t pid_ = -1;
  int lifeline_ = -1;  // the write end of the script's standard input
  std::string baseUrl_;
};

}  // namespace brivane::test_support
