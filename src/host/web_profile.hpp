#pragma once
// Where the journal and the web engine's profile live, and the web context that keeps that
// profile between runs.
#include <filesystem>

#include "host/host_config.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace brivane::host {

// $XDG_DATA_HOME/<application identifier>/ (by default ~/.local/share/...), created when
// missing, with its missing parents, and kept 0700. It never changes between versions, or the
// journal kept under it is no longer found.
std::filesystem::path dataFolder(const HostConfig& config);

// Sets what WebKit's processes read from the environment: their scripts run without the
// optimising tier. Changes the environment, so it is called before the process starts threads.
void configureWebProcesses();

// A web context whose storage and caches are kept under the data folder between runs; the web
// view never runs in a private, non-persistent mode. Its web process runs in WebKit's sandbox
// where bubblewrap is installed. Owned by the caller.
WebKitWebContext* createWebContext(const std::filesystem::path& dataFolder);

}  // namespace brivane::host
