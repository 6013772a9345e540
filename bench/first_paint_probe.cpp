// The benchmark probes of the launch: the host as shipped, plus lines on standard output.
//   first-paint <milliseconds since the Unix epoch>   the frame that shows the page is drawn
//   trace <JSON>                                      the page's own timings of that load
//   settled                                           what start-up began in the core is done
// brivane-bench-blank loads an empty page in the same web view: the floor of the figures; its
// first paint is the frame after the load event. BRIVANE_BENCH_START_URI gives it another page
// (a data: address) to find what a first frame costs beyond the floor (text, fonts, emoji).
// brivane-bench-first-entry loads the interface and paints when the workspace shows its first
// screen: with entries, the first entry read whole in the editor. It is settled once the search
// index built at start is ready, so that the memory measured afterwards holds it.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>

#include "host/app_window.hpp"

namespace brivane::host {
namespace {

// Resolves two animation frames after `ready` holds: the frame showing it has been drawn. Then
// answers the page's timings (ms from its time origin) for the benchmark's breakdown.
constexpr const char* kAfterFirstFrame =
#ifdef BRIVANE_BENCH_BLANK_PAGE
    "const ready = () => true;"
#else
    "const ready = () => document.querySelector('.app-content') && !document.querySelector('.workspace-loading');"
#endif
    "await new Promise((resolve) => {"
    "  const check = () => ready() ? requestAnimationFrame(() => requestAnimationFrame(resolve))"
    "                              : requestAnimationFrame(check);"
    "  check();"
    "});"
    "const [document_] = performance.getEntriesByType('navigation');"
    "const requests = performance.getEntriesByType('resource').map((entry) => ["
    "  new URL(entry.name).pathname, Math.round(entry.startTime), Math.round(entry.responseEnd)]);"
    "return JSON.stringify({ origin: performance.timeOrigin, shown: Math.round(performance.now()),"
    "  documentEnd: Math.round(document_?.responseEnd ?? 0),"
    "  parsed: Math.round(document_?.domInteractive ?? 0), loaded: Math.round(document_?.loadEventEnd ?? 0), requests });";

#ifdef BRIVANE_BENCH_BLANK_PAGE
constexpr const char* kSettled = "return true;";
#else
constexpr const char* kSettled =
    "while ((await (await fetch('/api/search/state')).json()).state === 'building') {"
    "  await new Promise((resume) => setTimeout(resume, 50));"
    "}"
    "return true;";
#endif

void onSettled(GObject* view, GAsyncResult* result, gpointer) {
  if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
    g_object_unref(value);
  }
  std::printf("settled\n");
  std::fflush(stdout);
}

void onPainted(GObject* view, GAsyncResult* result, gpointer) {
  const gint64 now = g_get_real_time();
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  char* trace = value ? jsc_value_to_string(value) : nullptr;
  std::printf("first-paint %.3f\ntrace %s\n", static_cast<double>(now) / 1000.0, trace ? trace : "{}");
  std::fflush(stdout);
  g_free(trace);
  if (value) g_object_unref(value);
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(view), kSettled, -1, nullptr, nullptr, nullptr, nullptr,
                                                 onSettled, nullptr);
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
  const char* start = std::getenv("BRIVANE_BENCH_START_URI");
  variant.startUri = start ? start : "about:blank";
#endif
  variant.attach = [](AppWindow& app) { g_signal_connect(app.view, "load-changed", G_CALLBACK(onLoadChanged), nullptr); };
  return variant;
}

}  // namespace brivane::host
