#include "host/app_window.hpp"

#include <webkit2/webkit2.h>

#include <stdexcept>
#include <string>

#include "api/routes.hpp"
#include "host/close_flush.hpp"
#include "host/desktop_hooks.hpp"
#include "host/page_policy.hpp"
#include "host/scheme_handler.hpp"
#include "host/web_profile.hpp"
#include "host/window_icon.hpp"

namespace brivane::host {
namespace {

WebKitWebView* createWebView(WebKitWebContext* context, bool controlledByAutomation) {
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "is-controlled-by-automation",
                                      controlledByAutomation, nullptr));
}

GtkWindow* createWindow(const HostConfig& config, GdkPixbuf* icon, WebKitWebView* view) {
  const WindowConfig& settings = config.window;
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_role(window, std::string(settings.label).c_str());
  gtk_window_set_title(window, std::string(settings.title).c_str());
  gtk_window_set_default_size(window, settings.width, settings.height);
  GdkGeometry minimum{};
  minimum.min_width = settings.minWidth;
  minimum.min_height = settings.minHeight;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_icon(window, icon);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  flushPageBeforeClose(window, view);
  return window;
}

}  // namespace

void runAppWindow(const HostConfig& config, const WindowVariant& variant) {
  g_set_prgname(std::string(config.applicationId).c_str());
  g_set_application_name(std::string(config.productName).c_str());
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("cannot open the display");

  const std::filesystem::path folder = dataFolder(config);
  AppWindow app{};
  api::Services services(folder, context::loadWeatherSettings(context::userWeatherSettingsFile(config.applicationId)));
  services.desktop = makeDesktopHooks(&app.window);
  const api::Router router = api::makeRouter(services);
  // Declared after the Router and the services: on the way out it waits for the requests under
  // way before they go.
  SchemeHandler schemes(router);

  GdkPixbuf* icon = drawWindowIcon(config.iconAsset);
  app.context = createWebContext(folder);
  schemes.install(app.context);
  app.view = createWebView(app.context, variant.controlledByAutomation);
  applyPagePolicy(app.view);
  app.window = createWindow(config, icon, app.view);
  g_object_unref(icon);
  if (variant.attach) variant.attach(app);
  webkit_web_view_load_uri(app.view, variant.startUri.c_str());
  gtk_widget_show_all(GTK_WIDGET(app.window));
  gtk_widget_grab_focus(GTK_WIDGET(app.view));
  gtk_window_present(app.window);

  gtk_main();
  g_object_unref(app.context);
}

}  // namespace brivane::host
