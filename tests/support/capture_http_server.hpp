#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace brivane::test_support {

// A loopback endpoint for tests that must see the exact bytes a client sends, or that need a
// server that never answers. It serves connections one after another on its own thread.
class CaptureHttpServer {
 public:
  struct Request {
    std::string line;  // such as "PUT /a/b.json HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<std::string> header(std::string_view name) const;  // case-insensitive
  };

  // response: the raw bytes sent back to every request; none: accept nothing and never answer.
  explicit CaptureHttpServer(std::optional<std::string> response);
  ~CaptureHttpServer();
  CaptureHttpServer(const CaptureHttpServer&) = delete;
  CaptureHttpServer& operator=(const CaptureHttpServer&) = delete;

  std::string baseUrl() const;  // http://127.0.0.1:PORT
  std::vector<Request> requests() const;

  // A complete HTTP/1.1 answer with this status line and body.
  static std::string answer(const std::string& status, const std::string& body = "");

 private:
  void serve();

  int listener_ = -1;
  int port_ = 0;
  std::optional<std::string> response_;
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace brivane::test_support
