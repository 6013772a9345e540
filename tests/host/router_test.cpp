/*
 * Checks the API router. It matches method-and-path patterns with named parameters and
 * percent-decodes them, and it turns unknown paths, wrong methods, thrown errors and oversized
 * bodies into JSON error statuses. Paths outside the API are served as the interface's HTML page,
 * which must carry a content policy. It also checks query-parameter decoding and how a request
 * target is split into path and query.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "api/routes.hpp"

namespace brivane::api {
namespace {

// Builds a bare GET request; tests change its method or body as they need.
Request get(std::string path) {
  Request request;
  request.method = "GET";
  request.path = std::move(path);
  return request;
}

TEST(Router, MatchesPatternsAndDecodesParameters) {
  Router router;
  // A parameter other than ":id" may be any text; an ":id" must be a plain id.
  router.add("GET", "/api/words/:word", [](const Request&, const PathParams& params) {
    return Response::json({{"word", params.at("word")}});
  });
  router.add("GET", "/api/items/:id", [](const Request&, const PathParams& params) {
    return Response::json({{"id", params.at("id")}});
  });
  // "caf%C3%A9" is decoded as UTF-8 bytes C3 A9, giving "café" in the handler's parameter.
  const Response found = router.handle(get("/api/words/caf%C3%A9"));
  EXPECT_EQ(found.status, 200);
  EXPECT_EQ(found.body, R"({"word":"café"})");
  // A malformed escape is answered 400 before the handler runs.
  EXPECT_EQ(router.handle(get("/api/words/%zz")).status, 400);
  EXPECT_EQ(router.handle(get("/api/items/a-1_B")).body, R"({"id":"a-1_B"})");
  // An ":id" accepts letters, digits, '-' and '_', but not a decoded non-ASCII name.
  EXPECT_EQ(router.handle(get("/api/items/caf%C3%A9")).status, 400);
}

TEST(Router, UnknownEndpointsAndMethodsAreJsonErrors) {
  // A folder that does not exist is enough here: these routes never reach the store.
  Services services("/nonexistent");
  const Router router = makeRouter(services);
  const Response missing = router.handle(get("/api/nothing/here"));
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, R"({"error":"no API endpoint at /api/nothing/here"})");
  Request post = get("/api/host/version");
  post.method = "POST";
  // The path exists for another method, so the answer is 405 rather than 404.
  EXPECT_EQ(router.handle(post).status, 405);
}

TEST(Router, FailuresInsideHandlersBecomeErrorAnswers) {
  Router router;
  // BadRequest carries its own status, here 422.
  router.add("POST", "/api/bad", [](const Request&, const PathParams&) -> Response { throw BadRequest("nope", 422); });
  router.add("POST", "/api/json", [](const Request& r, const PathParams&) {
    return Response::json(nlohmann::ordered_json::parse(r.body));
  });
  router.add("POST", "/api/crash", [](const Request&, const PathParams&) -> Response {
    throw std::runtime_error("disk gone");
  });
  Request request = get("/api/bad");
  request.method = "POST";
  EXPECT_EQ(router.handle(request).status, 422);
  request.path = "/api/json";
  request.body = "{not json";
  // A JSON parse failure thrown inside a handler becomes 400, not 500.
  EXPECT_EQ(router.handle(request).status, 400);
  request.path = "/api/crash";
  const Response crash = router.handle(request);
  EXPECT_EQ(crash.status, 500);
  // Any other exception becomes 500, with its message as the JSON "error".
  EXPECT_EQ(crash.body, R"({"error":"disk gone"})");
  request.body.assign(kMaxRequestBody + 1, 'x');
  // Although /api/crash would throw, the answer is 413, so the body-size limit is checked before
  // the handler is called.
  EXPECT_EQ(router.handle(request).status, 413);
}

TEST(Router, OtherPathsAreInterfaceFilesUnderThePagesContentPolicy) {
  Services services("/nonexistent");
  const Router router = makeRouter(services);
  for (const char* path : {"/some/where", "/index.html", "/window.html"}) {
    const Response page = router.handle(get(path));
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<title>Brivane</title>"), std::string::npos);
    // The document's own policy, before anything it governs; framing is refused by the header.
    const std::string meta = R"(<meta http-equiv="Content-Security-Policy" content=")";
    const std::size_t start = page.body.find(meta);
    // The policy meta tag must come before the first script, or that script would load before the
    // policy applies.
    ASSERT_LT(start, page.body.find("<script")) << path;
    const std::size_t from = start + meta.size();
    const std::string policy = page.body.substr(from, page.body.find('"', from) - from);
    // Inline script is allowed only through a hash; no "unsafe-" keyword may appear.
    EXPECT_THAT(policy, ::testing::StartsWith("default-src 'self'; script-src 'self' 'sha256-"));
    EXPECT_THAT(policy, ::testing::HasSubstr("object-src 'none'"));
    EXPECT_THAT(policy, ::testing::Not(::testing::HasSubstr("unsafe-")));
    const std::pair<std::string, std::string> noFraming("Content-Security-Policy", "frame-ancestors 'none'");
    EXPECT_THAT(page.headers, ::testing::Contains(noFraming));
  }
}

TEST(Router, QueryParametersAreDecoded) {
  Request request = get("/api/x");
  request.query = "a=1&q=caf%C3%A9+cr%C3%A8me&bad=%zz";
  // '+' decodes to a space, and percent escapes to UTF-8.
  EXPECT_EQ(request.queryParam("q"), "café crème");
  EXPECT_EQ(request.queryParam("a"), "1");
  // A parameter with a malformed escape reads as absent rather than as raw text.
  EXPECT_EQ(request.queryParam("bad"), std::nullopt);
  EXPECT_EQ(request.queryParam("missing"), std::nullopt);
}

}  // namespace
}  // namespace brivane::api

namespace brivane::api {
namespace {

TEST(SplitTarget, SeparatesPathAndQueryAndDropsTheFragment) {
  struct Case {
    const char* target;
    const char* path;
    const char* query;
  };
  // The fragment goes even when it holds '?'; "%2F" stays encoded in the path; a bare "?" gives an
  // empty query.
  for (const Case& c : {Case{"/", "/", ""}, Case{"/api/host/version?x=1&y=%20", "/api/host/version", "x=1&y=%20"},
                        Case{"/index.html#top", "/index.html", ""}, Case{"/a%2Fb?q=1#frag?x", "/a%2Fb", "q=1"},
                        Case{"/?", "/", ""}}) {
    Request request;
    splitTarget(c.target, request);
    EXPECT_EQ(request.path, c.path) << c.target;
    EXPECT_EQ(request.query, c.query) << c.target;
  }
}

}  // namespace
}  // namespace brivane::api
