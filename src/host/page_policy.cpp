#include "host/page_policy.hpp"

#include <webkit2/webkit2.h>

#include <array>
#include <string>
#include <string_view>

#include "host/host_config.hpp"

namespace brivane::host {
namespace {

std::string_view schemeOf(std::string_view uri) {
  const auto colon = uri.find(':');
  return colon == std::string_view::npos ? std::string_view() : uri.substr(0, colon);
}

// The page's own documents: the application origin, and what the engine makes for it (blob:
// downloads, about:blank). Never a data: document: it would run a script of its own in the view.
bool staysInApp(std::string_view uri) {
  const std::string origin(kAppOrigin);
  if (uri == origin || uri.starts_with(origin + "/") || uri.starts_with(origin + "?")) return true;
  const std::string_view scheme = schemeOf(uri);
  return scheme == "blob" ? uri.starts_with("blob:" + origin + "/") : scheme == "about";
}

// Only these are handed to the system: a link in a journal (which may come from a synced
// server) must not start programs through arbitrary scheme handlers or open local files.
bool opensWithSystem(std::string_view uri) {
  constexpr std::array<std::string_view, 4> kSchemes{"http", "https", "mailto", "tel"};
  std::string scheme(schemeOf(uri));
  for (char& c : scheme) c = static_cast<char>(g_ascii_tolower(c));
  for (std::string_view allowed : kSchemes) {
    if (scheme == allowed) return true;
  }
  return false;
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // the engine's own handling
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view target = uri ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && staysInApp(target)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // A new window is never opened, and the view never leaves the application. Only a link the
  // person clicked goes to the system: a script (or a frame) cannot start programs by itself.
  webkit_policy_decision_ignore(decision);
  const bool clickedByUser =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
      webkit_navigation_action_is_user_gesture(action);
  if (clickedByUser && opensWithSystem(target)) {
    g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
  }
  return TRUE;
}

gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  if (!WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return FALSE;  // the engine's default: denied
  webkit_permission_request_allow(request);
  return TRUE;
}

}  // namespace

void applyPagePolicy(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(onPermissionRequest), nullptr);
}

}  // namespace brivane::host
