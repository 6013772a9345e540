#include "host/app_window.hpp"

#include <webkit2/webkit2.h>

#include <chrono>
#include <ctime>
#include <future>
#include <stdexcept>
#include <string>

#include "api/routes.hpp"
#include "host/close_flush.hpp"
#include "host/data_folder_lock.hpp"
#include "host/desktop_hooks.hpp"
#include "host/interface_fonts.hpp"
#include "host/page_policy.hpp"
#include "host/scheme_handler.hpp"
#include "host/web_profile.hpp"
#include "host/window_document.hpp"
#include "host/window_icon.hpp"

namespace brivane::host {
namespace {

// Nothing of a page is painted before its load event. The interface's document is empty until
// its first render: drawing that blank frame kept the window's thread busy while the page's
// opening request waited for it.
void suppressIncrementalRendering(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), "SuppressesIncrementalRendering") == 0) {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
  webkit_feature_list_unref(features);
}

WebKitWebView* createWebView(WebKitWebContext* context, bool controlledByAutomation) {
  WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                                     "is-controlled-by-automation", controlledByAutomation, nullptr));
  // Painted by the CPU: the page has no animation that needs the GPU, and without the compositor's
  // GL context its first frame comes sooner and the web process holds less memory (see the
  // README's launch table).
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  suppressIncrementalRendering(settings);
  return view;
}

// A window asked to close is on its way out (its page gets a few seconds to store what it has
// not stored yet): it gives up the application's name on the session bus at once, so that a
// launch from then on opens a window of its own rather than handing itself to this one.
gboolean onCloseRequested(GtkWidget*, GdkEvent*, gpointer application) {
  if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(application))) {
    g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
                           g_variant_new("(s)", g_application_get_application_id(G_APPLICATION(application))), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }
  return FALSE;  // the close goes on
}

GtkWindow* createWindow(const HostConfig& config, GtkApplication* application, GdkPixbuf* icon, WebKitWebView* view) {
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
  // Before the page's flush, which takes the close request over.
  g_signal_connect(window, "delete-event", G_CALLBACK(onCloseRequested), application);
  flushPageBeforeClose(window, view);
  return window;
}

// A window closed a moment ago lets go of the data folder once its page has stored its last
// changes and its journal is closed: a launch meanwhile waits for it that long.
constexpr auto kClosingWindowPatience = std::chrono::milliseconds(kCloseFlushLimitMs) + std::chrono::seconds(2);

// A later launch of the program activates this one: its window comes to the front.
void onActivate(GApplication*, gpointer window) { gtk_window_present(GTK_WINDOW(window)); }

// Registers the application on the session bus. Returns false when another process already runs
// it: that one has the window, and this one only has to hand it the activation.
bool registerAsPrimary(GtkApplication* application) {
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(application), nullptr, &error)) {
    const std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot register the application: " + message);
  }
  return !g_application_get_is_remote(G_APPLICATION(application));
}

// The interface starts from window.html, which holds its program, its style sheet and what its
// first frame shows, handed to the view with the interface's address: that frame then waits for
// no request that this thread, busy drawing the window at that moment, would have to answer.
bool startsFromWindowDocument(const std::string& uri) { return uri == std::string(kAppOrigin) + "/"; }

// `document`: window.html as windowDocument wrote it, for the interface's address; any other page,
// and a reload, loads by address.
void loadStartPage(WebKitWebView* view, const std::string& uri, std::future<std::string>& document) {
  if (!document.valid()) {
    webkit_web_view_load_uri(view, uri.c_str());
    return;
  }
  const std::string bytesOfDocument = document.get();
  GBytes* bytes = g_bytes_new(bytesOfDocument.data(), bytesOfDocument.size());
  webkit_web_view_load_bytes(view, bytes, "text/html", "UTF-8", uri.c_str());
  g_bytes_unref(bytes);
}

}  // namespace

void runAppWindow(const HostConfig& config, const WindowVariant& variant) {
  configureWebProcesses();  // first: no thread of GTK, D-Bus or the core runs yet
  const std::string applicationId(config.applicationId);
  g_set_prgname(applicationId.c_str());
  g_set_application_name(std::string(config.productName).c_str());
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("cannot open the display");
  // WM_CLASS names the program as its desktop entry does (StartupWMClass), so that the shell
  // finds the window's launcher and icon. Set after the start of GTK, which would capitalise it.
  gdk_set_program_class(applicationId.c_str());

  GtkApplication* application =
      gtk_application_new(applicationId.c_str(), variant.singleInstance ? G_APPLICATION_DEFAULT_FLAGS : G_APPLICATION_NON_UNIQUE);
  if (!registerAsPrimary(application)) {
    const int status = g_application_run(G_APPLICATION(application), 0, nullptr);
    g_object_unref(application);
    if (status != 0) throw std::runtime_error("the running Brivane window did not answer");
    return;
  }

  const std::filesystem::path folder = dataFolder(config);
  const auto lock = lockDataFolder(folder, kClosingWindowPatience);
  AppWindow app{};
  api::Services services(folder, weather::loadWeatherSettings(weather::userWeatherSettingsFile(config.applicationId)));
  services.desktop = makeDesktopHooks(&app.window);
  const api::Router router = api::makeRouter(services);
  // Declared after the Router and the services: on the way out it waits for the requests under
  // way before they go.
  SchemeHandler schemes(router);
  // Read from the store on a thread of its own while this one builds the window.
  std::future<std::string> startDocument;
  if (startsFromWindowDocument(variant.startUri)) {
    startDocument = std::async(std::launch::async, [&router] { return windowDocument(router, std::time(nullptr)); });
  }

  GdkPixbuf* icon = drawWindowIcon(config.iconAsset);
  app.context = createWebContext(folder);
  schemes.install(app.context);
  app.view = createWebView(app.context, variant.controlledByAutomation);
  applyPagePolicy(app.view);
  shareInterfaceFonts(app.view);
  app.window = createWindow(config, application, icon, app.view);
  g_object_unref(icon);
  // The application runs while its window is open.
  gtk_window_set_application(app.window, application);
  g_signal_connect(application, "activate", G_CALLBACK(onActivate), app.window);
  if (variant.attach) variant.attach(app);
  loadStartPage(app.view, variant.startUri, startDocument);
  gtk_widget_show_all(GTK_WIDGET(app.window));
  gtk_widget_grab_focus(GTK_WIDGET(app.view));
  gtk_window_present(app.window);
  // Once the window is up: the run at start does not hold its first frame.
  services.autoSync.start();

  g_application_run(G_APPLICATION(application), 0, nullptr);
  g_object_unref(application);
  g_object_unref(app.context);
}

}  // namespace brivane::host
