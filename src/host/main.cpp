// The application's process entry. It reads no command-line arguments; its only environment
// variables are BRIVANE_WEATHER_*, which point the weather lookups elsewhere (tests, packagers).
#include "common/private_files.hpp"
#include "host/app_window.hpp"
#include "host/run_host.hpp"

int main() {
  brivane::keepCreatedFilesPrivate();
  brivane::host::runHost({.runApplication = [](const brivane::host::HostConfig& config) {
    brivane::host::runAppWindow(config, brivane::host::windowVariant());
  }});
}
