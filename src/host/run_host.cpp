/*
 * Start-up runs in two steps. startup.createThread starts a thread with a kConfigThreadStack
 * stack, and startup.buildConfig runs on it to build the HostConfig. That thread is joined before
 * anything else happens. The configuration is then passed to startup.runApplication on the calling
 * thread. Any failing step ends the process through failStartup, which writes one line to standard
 * error and exits with kStartupFailureStatus; a normal end exits with EXIT_SUCCESS.
 */
#include "host/run_host.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

namespace brivane::host {
namespace {

[[noreturn]] void failStartup(const std::string& message) {
  std::fprintf(stderr, "brivane: %s\n", message.c_str());
  std::fflush(stderr);
  std::exit(kStartupFailureStatus);
}

// What the configuration thread hands back: the configuration, or why it could not be built.
struct ConfigJob {
  // Points into the caller's HostStartup, which stays alive because the thread is joined before
  // buildConfigOnWorker returns.
  const std::function<HostConfig()>* build;
  std::optional<HostConfig> config;
  std::string failure;
};

void* buildConfigOnThread(void* argument) {
  auto* job = static_cast<ConfigJob*>(argument);
  pthread_setname_np(pthread_self(), kConfigThreadName);
  try {
    job->config = (*job->build)();
  } catch (const std::exception& error) {
    job->failure = error.what();
  } catch (...) {
    job->failure = "unknown error";
  }
  return nullptr;
}

HostConfig buildConfigOnWorker(const HostStartup& startup) {
  ConfigJob job{&startup.buildConfig, std::nullopt, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, kConfigThreadStack);
  pthread_t thread{};
  if (error == 0) error = startup.createThread(&thread, &attributes, buildConfigOnThread, &job);
  pthread_attr_destroy(&attributes);
  // If pthread_attr_setstacksize fails, no thread is created and its error code is reported the
  // same way.
  if (error != 0) failStartup(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error));
  pthread_join(thread, nullptr);
  // An empty config after the join means buildConfigOnThread caught an exception and kept its text
  // in failure.
  if (!job.config) failStartup("the generated configuration failed during its creation: " + job.failure);
  return *job.config;
}

}  // namespace

void runHost(const HostStartup& startup) {
  const HostConfig config = buildConfigOnWorker(startup);
  try {
    startup.runApplication(config);
  } catch (const std::exception& error) {
    failStartup(std::string("the application failed while running: ") + error.what());
  }
  std::exit(EXIT_SUCCESS);
}

}  // namespace brivane::host
