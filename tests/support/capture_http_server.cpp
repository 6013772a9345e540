#include "support/capture_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace brivane::test_support {
namespace {

// The four-iterator std::equal is false when the lengths differ, so "Host" never matches "Hos";
// the letters are compared byte by byte through tolower.
bool sameText(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) ==
                                                std::tolower(static_cast<unsigned char>(y)); });
}

CaptureHttpServer::Request parseHead(const std::string& head) {
  CaptureHttpServer::Request request;
  std::size_t start = 0;
  // Each pass takes the text up to the next CRLF; the first line is the request line, and each
  // later one is split at its first colon into name and value.
  for (std::size_t end; (end = head.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = head.substr(start, end - start);
    if (start == 0) {
      request.line = line;
      continue;
    }
    const auto colon = line.find(':');
    // Leading spaces after the colon are skipped, so "Content-Length: 12" yields "12"; a value
    // made only of spaces becomes "".
    const auto value = line.find_first_not_of(' ', colon + 1);
    request.headers.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
  }
  return request;
}

// Reads one request: its head up to the blank line, then Content-Length bytes of body.
std::optional<CaptureHttpServer::Request> readRequest(int connection) {
  std::string data;
  char buffer[4096];
  std::size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return std::nullopt;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  // headEnd + 2 keeps the CRLF that ends the last header line, so parseHead's loop also finds that
  // line.
  auto request = parseHead(data.substr(0, headEnd + 2));
  // A request with no Content-Length is read as having no body.
  const std::size_t length = std::stoul(request.header("Content-Length").value_or("0"));
  // Bytes that arrived in the same recv as the head, after the blank line, are the start of the
  // body.
  request.body = data.substr(headEnd + 4);
  while (request.body.size() < length) {
    const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return std::nullopt;
    request.body.append(buffer, static_cast<std::size_t>(n));
  }
  return request;
}

}  // namespace

std::optional<std::string> CaptureHttpServer::Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (sameText(key, name)) return value;
  }
  return std::nullopt;
}

std::string CaptureHttpServer::answer(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

CaptureHttpServer::CaptureHttpServer(std::optional<std::string> response) : response_(std::move(response)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The zeroed address leaves sin_port at 0, so bind takes any free port and getsockname then
  // reports which one.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (listener_ >= 0) close(listener_);
    throw std::runtime_error("the capture server could not listen on loopback");
  }
  port_ = ntohs(address.sin_port);
  // Without an answer to give, connections wait in the backlog: the client sees a server that
  // accepted its connection and then stays silent.
  if (response_) thread_ = std::thread([this] { serve(); });
}

CaptureHttpServer::~CaptureHttpServer() {
  shutdown(listener_, SHUT_RDWR);  // wakes the blocked accept
  if (thread_.joinable()) thread_.join();
  close(listener_);
}

void CaptureHttpServer::serve() {
  for (;;) {
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // accept4 fails once the destructor has shut the listener down, which ends the thread.
    if (connection < 0) return;
    if (auto request = readRequest(connection)) {
      {
        const std::lock_guard lock(mutex_);
        requests_.push_back(std::move(*request));
      }
      // MSG_NOSIGNAL keeps a client that has already gone from raising SIGPIPE and killing the
      // test process.
      send(connection, response_->data(), response_->size(), MSG_NOSIGNAL);
    }
    close(connection);
  }
}

std::string CaptureHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<CaptureHttpServer::Request> CaptureHttpServer::requests() const {
  const std::lock_guard lock(mutex_);
  // A copy is returned, so the caller can read it while the serving thread goes on appending.
  return requests_;
}

}  // namespace brivane::test_support
