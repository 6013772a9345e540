#pragma once
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brivane {

// How long a request may wait. A server that accepts no connection, or stops sending and
// receiving, must not hold its caller for ever.
struct HttpTimeLimits {
  std::chrono::seconds connect{20};
  std::chrono::seconds stall{60};  // no byte moved for this long ends the request
};

struct HttpRequest {
  std::string method;  // GET, PUT, DELETE, or any other (MKCOL, PROPFIND)
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  std::optional<std::string> body;
  HttpTimeLimits limits;
};

struct HttpResponse {
  long status = 0;
  std::string body;
  // The answer's header fields, names in lower case, in the order received.
  std::vector<std::pair<std::string, std::string>> headers;
  // The value of the first field of that name (lower case); none when absent.
  std::optional<std::string> header(std::string_view lowerCaseName) const;
};

// The request could not be made or got no complete answer: the address cannot be read, the
// host is unknown, the connection was refused, cut or timed out, the certificate was refused.
// The message names the method and the address without its user information and query.
class HttpTransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sends requests over HTTP or HTTPS and returns each answer, whatever its status. Redirects are
// not followed (credentials never travel to another address), certificates are always verified,
// and an address without a scheme is taken as HTTPS. Throws HttpTransportError.
//
// A session keeps its connection open between requests (HTTP keep-alive), so that a run of many
// requests to one server pays for one connection and one TLS handshake. One request at a time:
// requests from several threads wait for each other.
class HttpSession {
 public:
  HttpSession();
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  HttpResponse send(const HttpRequest& request);

 private:
  struct Handle;
  std::mutex mutex_;
  std::unique_ptr<Handle> handle_;
};

// One request on a connection of its own.
HttpResponse sendHttpRequest(const HttpRequest& request);

}  // namespace brivane
