// The deployment settings: the build's defaults, then the user's file, then the environment; an
// unreadable file is named without its contents; the key travels over HTTPS or to this machine only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/temp_dir.hpp"
#include "weather/weather_settings.hpp"

namespace brivane::weather {
namespace {

class WeatherSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) unsetenv(name);
  }
  void TearDown() override {
    for (const char* name : kVariables) unsetenv(name);
  }
  void write(const std::string& text) { std::ofstream(file_) << text; }

  static constexpr const char* kVariables[] = {"BRIVANE_WEATHER_API_BASE_URL", "BRIVANE_WEATHER_IMAGE_BASE_URL",
                                               "BRIVANE_WEATHER_API_KEY"};
  testing::TempDir dir_;
  std::filesystem::path file_ = dir_.path() / "weather.json";
};

TEST_F(WeatherSettingsFile, TheFileOverridesTheBuildAndTheEnvironmentOverridesBoth) {
  const WeatherSettings built = builtInWeatherSettings();
  EXPECT_EQ(loadWeatherSettings(file_).apiBaseUrl, built.apiBaseUrl) << "no file: the build's defaults";

  write(R"({"weatherApiBaseUrl": "https://api.example/", "weatherApiKey": "aaaa"})");
  WeatherSettings fromFile = loadWeatherSettings(file_);
  EXPECT_EQ(fromFile.apiBaseUrl, "https://api.example");
  EXPECT_EQ(fromFile.imageBaseUrl, built.imageBaseUrl);
  EXPECT_EQ(fromFile.apiKey, "aaaa");

  setenv("BRIVANE_WEATHER_IMAGE_BASE_URL", "http://127.0.0.1:8080", 1);
  setenv("BRIVANE_WEATHER_API_KEY", "", 1);  // set but empty: no key
  WeatherSettings fromEnvironment = loadWeatherSettings(file_);
  EXPECT_EQ(fromEnvironment.apiBaseUrl, "https://api.example");
  EXPECT_EQ(fromEnvironment.imageBaseUrl, "http://127.0.0.1:8080");
  EXPECT_EQ(fromEnvironment.apiKey, "");
}

TEST_F(WeatherSettingsFile, AnUnreadableFileIsNamedWithoutItsContentsAndSkipped) {
  setenv("BRIVANE_WEATHER_API_KEY", "bbbb", 1);
  for (const std::string& text : {std::string(R"({"weatherApiKey": "0123secret)"), std::string(R"({"weatherApiKey": 42})"),
                                  std::string(R"(["0123secret"])")}) {
    SCOPED_TRACE(text);
    write(text);
    ::testing::internal::CaptureStderr();
    const WeatherSettings settings = loadWeatherSettings(file_);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(file_.string()), std::string::npos) << said;
    EXPECT_EQ(said.find("secret"), std::string::npos) << said;
    EXPECT_EQ(settings.apiKey, "bbbb");
    EXPECT_EQ(settings.apiBaseUrl, builtInWeatherSettings().apiBaseUrl);
  }
}

TEST(WeatherServiceAddress, TheKeyGoesOverHttpsOrToThisMachineOnly) {
  for (const char* allowed : {"https://api.openweathermap.org", "HTTPS://api.example:8443", "http://127.0.0.1:5181",
                              "http://localhost:80", "http://[::1]:9000", "http://cloud.localhost:8080"}) {
    EXPECT_EQ(insecureServiceAddress(allowed), std::nullopt) << allowed;
  }
  for (const char* refused : {"http://api.openweathermap.org", "http://127.0.0.1.example", "http://localhost.example", "ftp://127.0.0.1",
                              "https://user:pass@api.example", "", "not an address"}) {
    EXPECT_NE(insecureServiceAddress(refused), std::nullopt) << refused;
  }
}

}  // namespace
}  // namespace brivane::weather
