#include "host/foreign_write.hpp"

#include <gtest/gtest.h>

namespace brivane::host {
namespace {

TEST(ForeignWrite, OnlyTheInterfaceItselfChangesTheJournal) {
  const std::optional<std::string> none;
  const struct {
    const char* method;
    const char* path;
    std::optional<std::string> origin;
    bool refused;
  } cases[] = {
      {"PUT", "/api/store/entries/e1", "brivane://app", false},
      {"POST", "/api/import", "brivane://app", false},
      {"DELETE", "/api/store/entries/e1", "brivane://app", false},
      {"PUT", "/api/store/entries/e1", "null", true},  // a data: document or a sandboxed frame
      {"POST", "/api/import", "null", true},
      {"PATCH", "/api/store/settings", "https://journal.example", true},
      {"POST", "/api/sync", "brivane://app.example", true},
      {"DELETE", "/api/store/entries/e1", "brivane://App", true},
      {"PUT", "/api/store/entries/e1", none, false},  // the page's own, as WebKit sends it
      {"PUT", "/api/store/entries/e1", "", true},
      {"GET", "/api/store/export", "null", false},  // reads: another origin cannot see the answer
      {"HEAD", "/api/store/export", none, false},
      {"POST", "/index.html", "null", false},  // the interface's files change nothing
  };
  for (const auto& c : cases) {
    api::Request request;
    request.method = c.method;
    request.path = c.path;
    if (c.origin) request.headers["origin"] = *c.origin;
    EXPECT_EQ(isForeignWrite(request), c.refused) << c.method << " " << c.path << " " << c.origin.value_or("-");
  }
}

}  // namespace
}  // namespace brivane::host
