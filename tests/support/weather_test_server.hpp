#pragma once
// The substitute weather service (tests/support/weather_server.py) for as long as this object lives.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "http/http_client.hpp"
#include "support/script_server.hpp"

namespace brivane::test_support {

class WeatherTestServer {
 public:
  // The key the substitute accepts.
  static constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

  WeatherTestServer() : server_("weather_server.py", {"--key", kKey, "--lifeline"}) {}

  const std::string& baseUrl() const { return server_.baseUrl(); }

  // "answer", "silent" (requests dropped unanswered, as with the network cut) or "hang".
  void setMode(const std::string& mode) const {
    HttpRequest request;
    request.method = "POST";
    request.url = baseUrl() + "/__substitute/mode";
    request.body = mode;
    const auto answer = sendHttpRequest(request);
    if (answer.status != 204) throw std::runtime_error("the substitute refused the mode " + mode);
  }

  // Every request received so far, as "path?query".
  std::vector<std::string> requests() const {
    HttpRequest request;
    request.method = "GET";
    request.url = baseUrl() + "/__substitute/requests";
    const auto answer = sendHttpRequest(request);
    return nlohmann::json::parse(answer.body).get<std::vector<std::string>>();
  }

 private:
  ScriptServer server_;
};

}  // namespace brivane::test_support
