/*
 * Checks runHost's exit paths in death tests, each run in a child process. A thread that cannot be
 * created, a configuration that throws, or an application that throws each end with code 101 and
 * one line on standard error. A normal end exits 0 in silence. A configuration must be built on a
 * dedicated named thread with an 8 MiB stack and be passed intact to the application.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

#include "host/run_host.hpp"

namespace brivane::host {
namespace {

using ::testing::AllOf;
using ::testing::ContainsRegex;
using ::testing::MatchesRegex;

// Exactly one line on standard error.
MATCHER(IsOneLine, "is one line") {
  // True only for non-empty text whose sole newline is its last character.
  return !arg.empty() && arg.back() == '\n' && arg.find('\n') == arg.size() - 1;
}

// The application defaults to doing nothing, so each test replaces only the steps it is about.
HostStartup startupThat(std::function<void(HostStartup&)> change) {
  HostStartup startup;
  startup.runApplication = [](const HostConfig&) {};
  change(startup);
  return startup;
}

TEST(RunHostDeathTest, ThreadThatCannotBeCreatedEndsWith101) {
  const HostStartup startup = startupThat([](HostStartup& s) {
    // Returning EAGAIN makes runHost report it through the system's error text, "Resource
    // temporarily unavailable".
    s.createThread = [](pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; };
    // If the window step were ever reached, its message would differ and the regex would fail.
    s.runApplication = [](const HostConfig&) { throw std::logic_error("no window may open"); };
  });
  EXPECT_EXIT(runHost(startup), ::testing::ExitedWithCode(101),
              AllOf(IsOneLine(), MatchesRegex("brivane: unable to create thread with 8MiB stack: Resource temporarily unavailable\n")));
}

TEST(RunHostDeathTest, ConfigurationThatFailsEndsWith101BeforeAnyWindow) {
  const HostStartup startup = startupThat([](HostStartup& s) {
    // The configuration step throws, so runHost must stop before the application step, which would
    // throw too.
    s.buildConfig = []() -> HostConfig { throw std::runtime_error("asset table missing"); };
    s.runApplication = [](const HostConfig&) { throw std::logic_error("no window may open"); };
  });
  EXPECT_EXIT(runHost(startup), ::testing::ExitedWithCode(101),
              AllOf(IsOneLine(), MatchesRegex("brivane: the generated configuration failed during its creation: asset table missing\n")));
}

TEST(RunHostDeathTest, ApplicationThatFailsEndsWith101) {
  const HostStartup startup = startupThat([](HostStartup& s) {
    s.runApplication = [](const HostConfig&) { throw std::runtime_error("cannot open the display"); };
  });
  EXPECT_EXIT(runHost(startup), ::testing::ExitedWithCode(101),
              AllOf(IsOneLine(), MatchesRegex("brivane: the application failed while running: cannot open the display\n")));
}

// With no step changed, runHost must end with code 0 and write nothing.
TEST(RunHostDeathTest, ApplicationThatEndsExitsWith0AndSaysNothing) {
  const HostStartup startup = startupThat([](HostStartup&) {});
  EXPECT_EXIT(runHost(startup), ::testing::ExitedWithCode(0), ::testing::IsEmpty());
}

// The configuration is built on its own named thread with an 8 MiB stack, and the application
// receives it whole.
TEST(RunHostDeathTest, ConfigurationIsBuiltOnItsOwnThreadWith8MiBStack) {
  const HostStartup startup = startupThat([](HostStartup& s) {
    // Each check throws on failure; runHost then exits 101 instead of the 0 expected below.
    s.buildConfig = [mainThread = pthread_self()]() -> HostConfig {
      pthread_attr_t attributes;
      pthread_getattr_np(pthread_self(), &attributes);
      std::size_t stack = 0;
      pthread_attr_getstacksize(&attributes, &stack);
      pthread_attr_destroy(&attributes);
      // Sixteen bytes is enough for any Linux thread name, which is at most 15 characters plus the
      // terminator.
      char name[16] = {};
      pthread_getname_np(pthread_self(), name, sizeof name);
      if (pthread_equal(pthread_self(), mainThread)) throw std::runtime_error("built on the main thread");
      if (stack < kConfigThreadStack) throw std::runtime_error("stack of " + std::to_string(stack) + " bytes");
      if (std::string(name) != kConfigThreadName) throw std::runtime_error(std::string("thread named ") + name);
      return kHostConfig;
    };
    // Checks that the application received the configuration the build step returned.
    s.runApplication = [](const HostConfig& config) {
      if (config.window.title != "Brivane" || config.window.width != 1280) throw std::runtime_error("wrong configuration");
    };
  });
  EXPECT_EXIT(runHost(startup), ::testing::ExitedWithCode(0), ::testing::IsEmpty());
}

}  // namespace
}  // namespace brivane::host
