#pragma once
// The lookups of one process, on a fresh data folder, against the substitute weather service
// (started once for a test suite), with a clock the test moves and a log it reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "support/weather_test_server.hpp"
#include "weather/context_service.hpp"

namespace brivane::weather {

class LookupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<test_support::WeatherTestServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void TearDown() override { server_->setMode("answer"); }

  static WeatherSettings substituteSettings(std::string key = test_support::WeatherTestServer::kKey) {
    return {server_->baseUrl(), server_->baseUrl(), std::move(key)};
  }

  // A service as the process creates it at start; several over one folder are restarts.
  ContextService startService(WeatherSettings settings = substituteSettings()) {
    return ContextService(std::move(settings), dir_.path(), [this] { return now_; },
                          [this](std::string_view line) { log_.emplace_back(line); });
  }

  // The requests the substitute received since the test began, as "path?query".
  std::vector<std::string> requestsSinceStart() const {
    const auto all = server_->requests();
    return {all.begin() + static_cast<std::ptrdiff_t>(requestsBefore_), all.end()};
  }

  static inline std::unique_ptr<test_support::WeatherTestServer> server_;
  testing::TempDir dir_;
  std::int64_t now_ = WeatherHttpCache::systemClock();
  std::vector<std::string> log_;
  std::size_t requestsBefore_ = server_->requests().size();
};

inline constexpr std::int64_t kMinute = 60'000;

}  // namespace brivane::weather
