/*
 * Parses requests and routes them to handlers. splitTarget cuts a request target into path and
 * query. Router::add stores each route as path segments, in registration order. handle answers
 * non-API paths from the embedded assets, refuses oversized bodies, and otherwise lets dispatch
 * try the routes in that order. Exceptions thrown by handlers become JSON error responses: a
 * BadRequest keeps its own status, JSON library errors become 400, and anything else becomes 500.
 */
#include "api/router.hpp"

#include <exception>
#include <sstream>

#include "common/json_text.hpp"
#include "common/percent_decode.hpp"
#include "common/user_texts.hpp"
#include "assets/resolve_asset.hpp"
#include "store/plain_id.hpp"

namespace brivane::api {
namespace {

// Every record and job is named by a plain id: an ":id" of the address that is not one names
// nothing, and must not reach a store query or a server path.
void requirePlainIdParam(const PathParams& params, const std::string& path) {
  const auto id = params.find("id");
  // Routes without an :id parameter pass unchecked. The check runs only once a route has matched
  // by both path and method.
  if (id != params.end() && !store::isPlainId(id->second)) {
    throw BadRequest("the id in " + path + " is not a plain id (letters, digits, \"-\" and \"_\", at most " +
                     std::to_string(store::kMaxIdLength) + ")");
  }
}

// Empty segments are dropped, so "/api//jobs/" and "/api/jobs" both give ["api", "jobs"].
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> segments;
  std::stringstream stream(path);
  std::string segment;
  while (std::getline(stream, segment, '/')) {
    if (!segment.empty()) segments.push_back(segment);
  }
  return segments;
}

}  // namespace

// Returns the value of the first pair whose key matches. Keys are compared raw, not decoded, and
// each '+' in the value becomes a space before percent-decoding.
std::optional<std::string> Request::queryParam(const std::string& name) const {
  std::stringstream stream(query);
  std::string pair;
  while (std::getline(stream, pair, '&')) {
    const auto equals = pair.find('=');
    const std::string key = pair.substr(0, equals);
    if (key != name) continue;
    // A key without '=' has an empty value; for example, "a&b=1" gives "" for a.
    std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
    for (char& c : value) {
      if (c == '+') c = ' ';
    }
    return percentDecodeUtf8(value);
  }
  return std::nullopt;
}

void splitTarget(std::string_view target, Request& request) {
  // The fragment is cut first, so a '?' inside it is not taken as the start of the query. For
  // example, "/x#a?b" gives path "/x" and an empty query.
  target = target.substr(0, target.find('#'));
  const auto question = target.find('?');
  request.path = std::string(target.substr(0, question));
  request.query = question == std::string_view::npos ? std::string() : std::string(target.substr(question + 1));
}

Response Response::json(const nlohmann::ordered_json& value, int status) {
  Response response;
  response.status = status;
  response.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  response.body = writeJson(value);
  return response;
}

// The status stays at the default 200.
Response Response::bytes(std::string body, std::string contentType) {
  Response response;
  response.headers.emplace_back("Content-Type", std::move(contentType));
  response.body = std::move(body);
  return response;
}

Response Response::noContent() {
  Response response;
  response.status = 204;
  return response;
}

Response Response::error(int status, std::string message) {
  // An error text may quote the offending input (a JSON parser's last token): invalid UTF-8 in it
  // is replaced so that the answer itself stays valid JSON.
  if (!isValidUtf8(message)) {
    using Json = nlohmann::ordered_json;
    // Dumping with the replace handler turns invalid bytes into U+FFFD, and parsing the result
    // back gives the repaired text.
    message = Json::parse(Json(message).dump(-1, ' ', false, Json::error_handler_t::replace)).get<std::string>();
  }
  return json(nlohmann::ordered_json{{"error", std::move(message)}}, status);
}

// "/api" and "/api/jobs" are API paths; "/apix" is not.
bool isApiPath(std::string_view path) { return path.starts_with("/api/") || path == "/api"; }

void Router::add(std::string method, std::string pattern, Handler handler) {
  routes_.push_back(Route{std::move(method), splitPath(pattern), std::move(handler)});
}

Response Router::handle(const Request& request) const {
  // Interface files are answered before the body-size check, and outside the try block below.
  if (!isApiPath(request.path)) {
    const assets::Asset asset = assets::resolveAsset(request.path);
    Response answer = Response::bytes(asset.bytes, asset.contentType);
    // The rest of the page's policy is in its documents; this part only works as a header.
    answer.headers.emplace_back("Content-Security-Policy", "frame-ancestors 'none'");
    return answer;
  }
  // Checked before dispatch, so no handler ever sees a body over the limit.
  if (request.body.size() > kMaxRequestBody) {
    return Response::error(413, texts::api::bodyTooLarge(kMaxRequestBody));
  }
  // The catch order matters. BadRequest is also a std::exception, so listed later it would turn
  // every 4xx into a 500.
  try {
    return dispatch(request);
  } catch (const BadRequest& failure) {
    return Response::error(failure.status, failure.what());
  } catch (const nlohmann::json::exception& failure) {
    return Response::error(400, std::string("invalid JSON: ") + failure.what());
  } catch (const std::exception& failure) {
    return Response::error(500, failure.what());
  }
}

Response Router::dispatch(const Request& request) const {
  // Routes are tried in registration order. A fixed segment registered before a ":name" route at
  // the same position wins. A path that matches some route but none of its methods gives 405; a
  // path that matches no route gives 404.
  const std::vector<std::string> segments = splitPath(request.path);
  bool pathMatched = false;
  for (const Route& route : routes_) {
    // Segment counts must agree, so a ":name" segment matches exactly one non-empty segment.
    if (route.segments.size() != segments.size()) continue;
    PathParams params;
    bool matches = true;
    for (std::size_t i = 0; i < segments.size() && matches; ++i) {
      const std::string& expected = route.segments[i];
      if (!expected.empty() && expected[0] == ':') {
        // Parameters are decoded, while fixed segments are compared with the still-encoded text. A
        // bad escape throws 400 at once, even if a later segment of this route would not have
        // matched.
        const auto decoded = percentDecodeUtf8(segments[i]);
        if (!decoded) throw BadRequest("malformed percent-escape in path " + request.path);
        params[expected.substr(1)] = *decoded;
      } else {
        matches = expected == segments[i];
      }
    }
    if (!matches) continue;
    pathMatched = true;
    if (route.method == request.method) {
      // The id check runs only for a route about to run. A bad id sent with a method no route
      // takes therefore still gets 405.
      requirePlainIdParam(params, request.path);
      return route.handler(request, params);
    }
  }
  if (pathMatched) return Response::error(405, "method " + request.method + " not allowed on " + request.path);
  return Response::error(404, "no API endpoint at " + request.path);
}

}  // namespace brivane::api
