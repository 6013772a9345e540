#include "host/web_profile.hpp"

#include <webkit2/webkit2.h>

#include <string>

#include "common/private_files.hpp"

namespace brivane::host {

std::filesystem::path dataFolder(const HostConfig& config) {
  const std::filesystem::path folder = std::filesystem::path(g_get_user_data_dir()) / config.applicationId;
  createPrivateFolder(folder);
  return folder;
}

void configureWebProcesses() {
  // The interface's scripts show and edit; the journal's work is done by the core. So the web
  // process, which inherits this environment, runs them without JavaScriptCore's optimising tier
  // (DFG): its compiler and code cost that process 7-10 MiB from the first screen on. A setting
  // the user made is kept.
  g_setenv("JSC_useDFGJIT", "false", FALSE);
}

WebKitWebContext* createWebContext(const std::filesystem::path& dataFolder) {
  const std::string data = (dataFolder / "web-profile").string();
  const std::string cache = (dataFolder / "web-cache").string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  // The web process, which runs what the page shows, is confined where the machine has
  // bubblewrap (WebKit's sandbox needs it): a fault in the engine reaches neither the rest of
  // the home folder nor the network beyond what the page may ask.
  if (gchar* bubblewrap = g_find_program_in_path("bwrap")) {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    g_free(bubblewrap);
  }
  return context;
}

}  // namespace brivane::host
