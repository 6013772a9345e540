#pragma once
// The window and its web view: the GTK + WebKitGTK shell of the host. It is the only part of
// the program that knows the web engine; another engine would replace this file and its kin.
#include <functional>
#include <string>

#include "host/host_config.hpp"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace brivane::host {

struct AppWindow {
  GtkWindow* window;
  WebKitWebView* view;
  WebKitWebContext* context;
};

// What a build of the host changes in the window. The product uses the defaults; the test
// build (WebDriver automation) and the benchmark probes set the rest.
struct WindowVariant {
  // The page loaded at start.
  std::string startUri = std::string(kAppOrigin) + "/";
  // The view is created for WebDriver automation.
  bool controlledByAutomation = false;
  // A second launch hands over to the running process instead of opening a window of its own.
  bool singleInstance = true;
  // Called once the window exists, before the page loads.
  std::function<void(AppWindow&)> attach;
};

// Defined once per program: the product, the automation build and the benchmark probes.
WindowVariant windowVariant();

// Creates the window "main" with its web view on the application origin and runs the event
// loop until the window is closed. When the program already runs (same application identifier
// on the session bus), brings that window to the front and returns instead. Throws
// std::runtime_error when the window cannot be built or its data folder is held by another
// process (DataFolderInUse).
void runAppWindow(const HostConfig& config, const WindowVariant& variant);

}  // namespace brivane::host
