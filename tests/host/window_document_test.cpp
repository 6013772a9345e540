// The document the window starts from: window.html with the workspace's opening answer inside its
// "workspace-start" element, read back here as a browser's parser would find it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "api/routes.hpp"
#include "assets/resolve_asset.hpp"
#include "host/window_document.hpp"
#include "support/scoped_time_zone.hpp"
#include "support/temp_dir.hpp"

namespace brivane::host {
namespace {

using Json = nlohmann::json;

const std::string kElement = R"(<script type="application/json" id="workspace-start">)";
constexpr std::time_t kNow = 1797328800;  // 2026-12-15 10:00 UTC

// What the page reads: the element's text runs to the first "</script" after its start tag.
struct ElementText {
  std::string before, text, after;
};

ElementText splitAtElement(const std::string& document) {
  const std::size_t start = document.find(kElement);
  if (start == std::string::npos) throw std::runtime_error("no workspace-start element");
  const std::size_t textStart = start + kElement.size();
  const std::size_t end = document.find("</script", textStart);
  return {document.substr(0, textStart), document.substr(textStart, end - textStart), document.substr(end)};
}

api::Response call(const api::Router& router, std::string method, std::string path, std::string body) {
  api::Request request;
  request.method = std::move(method);
  request.path = std::move(path);
  request.body = std::move(body);
  return router.handle(request);
}

api::Response openWorkspace(const api::Router& router, const std::string& opening) {
  return call(router, "POST", "/api/store/workspace/open", opening);
}

TEST(WindowDocument, HoldsTheStoresAnswerToThePagesOpeningInItsElement) {
  const testing::ScopedTimeZone zone("UTC");
  testing::TempDir dir;
  api::Services services(dir.path());
  const api::Router router = api::makeRouter(services);
  // Text that would end the element, or open a comment in it, were it written as it stands.
  const std::string hostile = "a </script><script>alert(1)</script> <!-- b </SCRIPT c";
  const Json entry = {{"id", "e1"}, {"title", hostile}, {"content", hostile}, {"dateCreated", 1796990000000},
                      {"dateModified", 1796990000000}, {"tags", Json::array()}, {"photoIds", Json::array()}};
  ASSERT_EQ(call(router, "PUT", "/api/store/entries/e1", entry.dump()).status, 204);

  const ElementText written = splitAtElement(windowDocument(router, kNow));

  const ElementText empty = splitAtElement(assets::resolveAsset("/window.html").bytes);
  EXPECT_EQ(empty.text, "");
  EXPECT_EQ(written.before, empty.before);
  EXPECT_EQ(written.after, empty.after);
  const Json handed = Json::parse(written.text);
  const Json opening = {{"since", 1796083200000}, {"atLeast", 2}};
  EXPECT_EQ(handed["opening"], opening);
  EXPECT_EQ(handed["start"], Json::parse(openWorkspace(router, opening.dump()).body));
  EXPECT_EQ(handed["start"]["firstEntry"]["content"], hostile);
  EXPECT_EQ(handed["start"]["headSummaries"].size(), 1u);
}

TEST(WindowDocument, IsWindowHtmlAsItStandsWhenTheStoreCannotAnswer) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "not-a-folder") << "x";
  api::Services services(dir.path() / "not-a-folder");
  const api::Router router = api::makeRouter(services);
  ASSERT_NE(openWorkspace(router, R"({"since":0,"atLeast":2})").status, 200);
  EXPECT_EQ(windowDocument(router, kNow), assets::resolveAsset("/window.html").bytes);
}

struct MonthCase {
  const char* zone;
  std::time_t now;
  std::int64_t expected;
  const char* startOfMonth;  // for the reader
};

class StartOfLocalMonth : public ::testing::TestWithParam<MonthCase> {};

TEST_P(StartOfLocalMonth, IsMidnightOnTheFirstInTheLocalZone) {
  const MonthCase& c = GetParam();
  const testing::ScopedTimeZone zone(c.zone);
  EXPECT_EQ(startOfLocalMonth(c.now), c.expected) << c.zone << " " << c.startOfMonth;
}

INSTANTIATE_TEST_SUITE_P(
    Zones, StartOfLocalMonth,
    ::testing::Values(MonthCase{"UTC", kNow, 1796083200000, "2026-12-01T00:00Z"},
                      // 01:30 on 1 April in Paris, summer time since March: April began there.
                      MonthCase{"Europe/Paris", 1774999800, 1774994400000, "2026-04-01T00:00+02:00"},
                      // 23:00 on 31 October in New York, where October began in summer time.
                      MonthCase{"America/New_York", 1793502000, 1790827200000, "2026-10-01T00:00-04:00"},
                      // 00:30 on New Year's Day in Auckland: the month and the year begin there.
                      MonthCase{"Pacific/Auckland", 1798716600, 1798714800000, "2027-01-01T00:00+13:00"}));

}  // namespace
}  // namespace brivane::host
