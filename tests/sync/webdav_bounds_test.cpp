// Servers that trickle, send without end or nest their listing without end: each request ends
// with a named error within its bounds, and nothing of a refusal's page is carried whole.
#include <gtest/gtest.h>

#include <functional>

#include "common/user_texts.hpp"
#include "support/script_server.hpp"
#include "sync/answer_limits.hpp"
#include "sync/sync_error_text.hpp"
#include "sync/webdav_client.hpp"

namespace brivane::sync {
namespace {

using test_support::ScriptServer;

// A floor reached within a second, so that a trickling server is given up quickly here.
constexpr HttpTimeLimits kQuickFloor{.connect = std::chrono::seconds(5), .slowFor = std::chrono::seconds(1)};

WebDavClient clientOf(const ScriptServer& server) {
  return WebDavClient({server.baseUrl(), "alice", "secret", std::nullopt}, kQuickFloor);
}

template <typename Failure>
Failure failureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Failure& failure) {
    return failure;
  } catch (const std::exception& other) {
    ADD_FAILURE() << "another failure: " << other.what();
    throw;
  }
  ADD_FAILURE() << "no failure";
  throw std::logic_error("no failure");
}

TEST(WebDavBounds, ATricklingServerEndsTheRequestAsTooSlow) {
  const ScriptServer server("hostile_http_server.py", {"trickle"});
  const WebDavClient client = clientOf(server);
  const HttpTooSlow failure = failureOf<HttpTooSlow>([&] { client.getJSON("/_metadata.json"); });
  EXPECT_EQ(syncErrorText(std::make_exception_ptr(failure)), texts::sync::kTooSlow);
  EXPECT_EQ(client.testConnection().error, texts::sync::kTooSlow);
}

TEST(WebDavBounds, AHugeAnswerIsCutOffAtTheBoundOfWhatItCarries) {
  struct Case {
    std::string mode;
    std::string label;
    std::function<void(const WebDavClient&)> call;
    std::uint64_t bound;
  };
  const Case cases[] = {
      {"endless", "an entry", [](auto& c) { c.getJSON("/entries/a.json"); }, kEntryLimit.maxBytes},
      {"endless", "a listing", [](auto& c) { c.list("/entries"); }, kListingLimit.maxBytes},
      {"endless", "the metadata", [](auto& c) { c.getFile("/_metadata.json"); }, kDocumentLimit.maxBytes},
      // Announced larger than the bound: refused before its body is read.
      {"announced", "a photo", [](auto& c) { c.getBlob("/photos/p.webp"); }, kPhotoLimit.maxBytes},
      {"announced", "a folder creation", [](auto& c) { c.mkdirRoot(); }, kStatusLimit.maxBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ScriptServer server("hostile_http_server.py", {c.mode});
    const HttpAnswerTooLarge failure = failureOf<HttpAnswerTooLarge>([&] { c.call(clientOf(server)); });
    EXPECT_EQ(failure.maxBytes(), c.bound);
    EXPECT_EQ(syncErrorText(std::make_exception_ptr(failure)).rfind("Le serveur a envoyé une réponse trop volumineuse (plus de ", 0), 0u);
  }
}

TEST(WebDavBounds, ARefusalWithAHugePageKeepsAShortExcerpt) {
  const ScriptServer server("hostile_http_server.py", {"refusal"});
  const WebDAVError failure = failureOf<WebDAVError>([&] { clientOf(server).getJSON("/entries/a.json"); });
  EXPECT_EQ(failure.status(), 500);
  EXPECT_EQ(failure.excerpt(), std::string(WebDAVError::kExcerptCharacters, 'x') + "…");
  EXPECT_EQ(syncErrorText(std::make_exception_ptr(failure)),
            "Le serveur a refusé la demande (erreur 500 sur GET /entries/a.json) : réessayez plus tard ; si l’erreur "
            "persiste, signalez-la à l’administrateur du serveur. Réponse du serveur : « " + failure.excerpt() + " »");
}

// A megabyte of propstat elements nested in one another: read in one pass (this took minutes when
// each element's properties were searched again from every level), and without deep recursion.
TEST(WebDavBounds, ADeeplyNestedListingIsReadInOnePass) {
  const ScriptServer server("hostile_http_server.py", {"nested"});
  const std::vector<RemoteItem> items = clientOf(server).list("/entries");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "a.json");
  EXPECT_EQ(items[0].lastModified, 0);
}

}  // namespace
}  // namespace brivane::sync
