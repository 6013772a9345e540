#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brivane {

// How long a request may wait. A server that accepts no connection, or that stops or trickles,
// must not hold its caller for ever.
struct HttpTimeLimits {
  std::chrono::seconds connect{20};
  // Moving fewer than slowBytesPerSecond bytes a second, on average over slowFor, ends the
  // request: 1 KiB/s is far below any working connection (a modem does 5) and far above a
  // server that trickles a few bytes a second to hold its client.
  long slowBytesPerSecond = 1024;
  std::chrono::seconds slowFor{60};
  std::chrono::seconds total{0};  // the whole request, answer included; 0: no such limit
};

// What a successful (2xx) answer may weigh unless the request says otherwise.
inline constexpr std::uint64_t kDefaultMaxAnswerBytes = 16ull << 20;
// What is kept of the body of an answer with any other status: enough for a message, and the
// rest is not even read (a server's 50 MiB error page is not a message).
inline constexpr std::size_t kRefusalBodyBytes = 16 * 1024;

struct HttpRequest {
  std::string method;  // GET, PUT, DELETE, or any other (MKCOL, PROPFIND)
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  std::optional<std::string> body;
  HttpTimeLimits limits;
  // A 2xx answer larger than this ends the request with HttpAnswerTooLarge, before it is held.
  std::uint64_t maxAnswerBytes = kDefaultMaxAnswerBytes;
  // The SHA-256 fingerprint (32 upper-case hexadecimal pairs separated by ":", as
  // `openssl x509 -fingerprint -sha256` writes it) of the one certificate this server
  // may present although no authority the system trusts vouches for it. The host name is checked
  // all the same.
  std::optional<std::string> pinnedCertificate;
};

struct HttpResponse {
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // of the final answer, in its order
  std::string body;  // for a status outside 2xx, at most its first kRefusalBodyBytes

  // The first header of that name (compared without regard to case); none when absent.
  std::optional<std::string> header(std::string_view name) const;
};

// The request could not be made or got no complete answer: the address cannot be read, the
// host is unknown, the connection was refused, cut or timed out, the certificate was refused.
// The message names the method and the address without its user information and query.
class HttpTransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A time limit ended the request: the whole request took too long, or the server sent or took
// bytes more slowly than the floor, or it never finished the connection.
class HttpTooSlow : public HttpTransportError {
 public:
  using HttpTransportError::HttpTransportError;
};

// A successful answer was larger than the request allows; it was cut off, never held whole.
class HttpAnswerTooLarge : public HttpTransportError {
 public:
  HttpAnswerTooLarge(const std::string& message, std::uint64_t maxBytes)
      : HttpTransportError(message), maxBytes_(maxBytes) {}
  std::uint64_t maxBytes() const { return maxBytes_; }

 private:
  std::uint64_t maxBytes_;
};

// The server's certificate was refused. fingerprint: the SHA-256 fingerprint (in the form of
// HttpRequest::pinnedCertificate) of the certificate it presented
// when no trusted authority vouches for it (none when it was refused for another reason, such
// as a host name it does not name).
class HttpCertificateRefused : public HttpTransportError {
 public:
  HttpCertificateRefused(const std::string& message, std::optional<std::string> fingerprint)
      : HttpTransportError(message), fingerprint_(std::move(fingerprint)) {}
  const std::optional<std::string>& fingerprint() const { return fingerprint_; }

 private:
  std::optional<std::string> fingerprint_;
};

// Sends requests over HTTP or HTTPS and returns each answer, whatever its status. Redirects are
// not followed (credentials never travel to another address), certificates are always verified
// (a pinned one excepted), and an address without a scheme is taken as HTTPS. Throws
// HttpTransportError or one of its kinds above.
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
