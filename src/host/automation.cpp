// The test build of the host (brivane-automation): the window can be driven by WebDriver
// (WebKitWebDriver starts this program and connects to it). Never linked into the product.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/app_window.hpp"

namespace brivane::host {
namespace {

// The driver asks for a browsing context: it gets the window's own view, which was created
// for automation on the same web context.
WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(kHostConfig.productName).c_str());
  guint64 major = 0, minor = 0, micro = 0;
  std::sscanf(std::string(kHostConfig.version).c_str(), "%lu.%lu.%lu", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateWebView), view);
}

// The driver closes its browsing context when the session ends: the window goes with it.
void onViewClose(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

}  // namespace

WindowVariant windowVariant() {
  WindowVariant variant;
  variant.controlledByAutomation = true;
  // The tests run one after another on one session bus: a window still going away would take the
  // next test's window for a second launch of itself, which then ends. Each test's window is
  // therefore its own, unless the test is about the single instance and asks for it.
  variant.singleInstance = std::getenv("BRIVANE_AUTOMATION_SINGLE_INSTANCE") != nullptr;
  variant.attach = [](AppWindow& app) {
    webkit_web_context_set_automation_allowed(app.context, TRUE);
    g_signal_connect(app.context, "automation-started", G_CALLBACK(onAutomationStarted), app.view);
    g_signal_connect(app.view, "close", G_CALLBACK(onViewClose), app.window);
  };
  return variant;
}

}  // namespace brivane::host
