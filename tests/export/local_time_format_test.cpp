/*
 * Checks formatFrenchDateTime and formatLocalDate against a JSON fixture of vectors, each giving a
 * time zone, a millisecond time, a note and both expected strings. Each vector sets its own zone
 * for one loop pass, and its note is attached to any failure.
 */
#include "export/local_time_format.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/scoped_time_zone.hpp"

namespace brivane::exporting {
namespace {

// The same vectors drive the interface's copy of these functions, so both sides agree.
nlohmann::json loadVectors() {
  std::ifstream file(BRIVANE_SOURCE_DIR "/tests/fixtures/french_date_time.json");
  // A missing file is reported here, before parsing fails.
  EXPECT_TRUE(file) << "missing fixture french_date_time.json";
  return nlohmann::json::parse(file);
}

TEST(LocalTimeFormatTest, MatchesTheSharedVectors) {
  const nlohmann::json vectors = loadVectors();
  // An empty fixture would otherwise pass without checking anything.
  ASSERT_FALSE(vectors.empty());
  for (const auto& vector : vectors) {
    const testing::ScopedTimeZone zone(vector.at("timeZone").get<std::string>());
    const auto time = vector.at("time").get<store::TimeMs>();
    SCOPED_TRACE(vector.at("note").get<std::string>());
    EXPECT_EQ(formatFrenchDateTime(time), vector.at("expected").get<std::string>());
    EXPECT_EQ(formatLocalDate(time), vector.at("localDate").get<std::string>());
  }
}

}  // namespace
}  // namespace brivane::exporting
