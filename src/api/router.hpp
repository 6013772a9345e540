#pragma once
// The one entry point of every request the page makes, whichever transport carries it
// (the window's custom scheme or the devserver's loopback HTTP).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace brivane::api {

struct Request {
  std::string method;   // upper case: "GET", "POST", ...
  std::string path;     // without query and fragment, still percent-encoded
  std::string query;    // the raw text after "?", without it
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  // The value of a query parameter, percent-decoded; none when absent or malformed.
  std::optional<std::string> queryParam(const std::string& name) const;
};

// Fills request.path and request.query from a request target "/path?query#fragment"
// (the fragment is dropped); both transports read their requests through it.
void splitTarget(std::string_view target, Request& request);

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  static Response json(const nlohmann::ordered_json& value, int status = 200);
  static Response bytes(std::string body, std::string contentType);
  static Response noContent();
  // {"error": message} with the given status; the page shows or logs the message.
  static Response error(int status, std::string message);
};

// Segments of the route pattern written ":name", by name.
using PathParams = std::map<std::string, std::string>;
using Handler = std::function<Response(const Request&, const PathParams&)>;

// A failure a handler reports to the page as a 4xx; anything else thrown becomes a 500.
struct BadRequest : std::runtime_error {
  explicit BadRequest(const std::string& what, int status = 400) : std::runtime_error(what), status(status) {}
  int status;
};

// "/api" and what is under it; every other path names a file of the interface.
bool isApiPath(std::string_view path);

class Router {
 public:
  // pattern: a path under "/api/", segments written ":name" match any one segment.
  void add(std::string method, std::string pattern, Handler handler);

  // "/api/..." goes to the matching route (404 or 405 with a JSON error when none);
  // every other path is answered from the embedded interface files.
  Response handle(const Request& request) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
  };
  Response dispatch(const Request& request) const;
  std::vector<Route> routes_;
};

// Largest request body the API accepts: a picture file as the user has it (the page refuses a
// larger one before reading it).
inline constexpr std::size_t kMaxRequestBody = 256 * 1024 * 1024;

}  // namespace brivane::api
