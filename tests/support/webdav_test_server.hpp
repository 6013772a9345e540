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

  // Stops Apache, keeping the users' folders: the server is unreachable until startServing.
  void stopServing();
  // Starts Apache again on the same address.
  void startServing();
  // The number of requests Apache has answered since it first started.
  int requestCount();

 private:
  void stop();
  std::string command(const std::string& line);

  pid_t pid_ = -1;
  int lifeline_ = -1;  // the write end of the script's standard input, where commands go
  int answers_ = -1;   // the read end of its standard output, where answers come
  std::string baseUrl_;
};

}  // namespace brivane::test_support
