// The benchmark probes of the launch (brivane-bench-interface, brivane-bench-blank): the host
// as shipped, plus one line on standard output once the page's first frame is painted:
//   first-paint <milliseconds since the Unix epoch>
// brivane-bench-blank loads an empty page in the same web view: the floor of the figures.
// brivane-bench-first-entry prints the line once the workspace shows an entry's title instead.
#include <webkit2/webkit2.h>

#include <cstdio>

#include "host/app_window.hpp"

namespace brivane::host {
namespace {

#ifdef BRIVANE_BENCH_FIRST_ENTRY
// Checked every frame from the load event until an entry's title is shown, then two frames more.
constexpr const char* kAfterFirstFrame =
    "await new Promise((resolve) => {"
    "  const shown = () => document.querySelector('input[placeholder=\"Titre de l\\'entrée\"]')?.value;"
    "  const check = () => shown() ? requestAnimationFrame(() => requestAnimationFrame(resolve))"
    "                              : requestAnimationFrame(check);"
    "  check();"
    "});";
#else
// Two animation frames after the load event: the frame that shows the loaded page is drawn.
constexpr const char* kAfterFirstFrame =
    "await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));";
#endif

void onPainted(GObject* view, GAsyncResult* result, gpointer) {
  const gint64 now = g_get_real_time();
  if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
    g_object_unref(value);
  }
  std::printf("first-paint %.3f\n", static_cast<double>(now) / 1000.0);
  std::fflush(stdout);
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(onLoadChanged), nullptr);
  webkit_web_view_call_async_javascript_function(view, kAfterFirstFrame, -1, nullptr, nullptr, nullptr, nullptr, onPainted,
                                                 nullptr);
}

}  // namespace

WindowVariant windowVariant() {
  WindowVariant variant;
  // Each run starts its own window, whatever else runs.
  variant.singleInstance = false;
#ifdef BRIVANE_BENCH_BLANK_PAGE
  variant.startUri = "about:blank";
#endif
  variant.attach = [](AppWindow& app) { g_signal_connect(app.view, "load-changed", G_CALLBACK(onLoadChanged), nullptr); };
  return variant;
}

}  // namespace brivane::host
