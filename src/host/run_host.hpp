#pragma once
// The process entry: builds the HostConfig on a short-lived worker thread, then runs the window.
#include <pthread.h>

#include <functional>

#include "host/host_config.hpp"

namespace brivane::host {

// Exit status of a start-up that failed (a normal end exits with 0).
inline constexpr int kStartupFailureStatus = 101;

// The three start-up steps. The real ones by default; tests replace a step to make it fail.
struct HostStartup {
  // Starts the configuration thread (pthread_create in the program).
  std::function<int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)> createThread = pthread_create;
  // Runs on that thread; throws when the configuration cannot be built.
  std::function<HostConfig()> buildConfig = [] { return kHostConfig; };
  // Creates the window and runs its event loop until the window is closed; throws on failure.
  std::function<void(const HostConfig&)> runApplication;
};

// Stack of the configuration thread, and its name (as threads lists show it).
inline constexpr std::size_t kConfigThreadStack = 8 * 1024 * 1024;
inline constexpr const char* kConfigThreadName = "config-create";

// Never returns: exits with 0 once the application has ended, or with kStartupFailureStatus
// after one line on standard error when a step fails.
[[noreturn]] void runHost(const HostStartup& startup);

}  // namespace brivane::host
