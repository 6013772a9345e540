// The benchmark probes of the launch: the host as shipped, plus lines on standard output.
//   first-paint <milliseconds since the Unix epoch>   the window draws the frame that shows the page
//   trace <JSON>                                      the page's own timings of that load
//   settled                                           what start-up began in the core is done
// brivane-bench-blank loads an empty page in the same web view: the floor of the figures; its
// first paint is the frame after the load event. BRIVANE_BENCH_START_URI gives it another page
// (a data: address) to find what a first frame costs beyond the floor (text, fonts, emoji).
// brivane-bench-first-entry loads the interface and paints when the workspace shows its first
// screen: with entries, the first entry read whole in the editor. It is settled once the search
// index built at start is ready, so that the memory measured afterwards holds it.
//
// The first paint is the first time GTK draws the web view after `ready` held in the page. Taking
// the moment the page sees a later frame instead would count whatever the page does after the
// first one (the whole lists arriving) and the trip of its answer back to the host.
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/app_window.hpp"

namespace brivane::host {
namespace {

// Put into the page before anything of it runs: notes when `ready` first holds in an animation
// frame from the load event on (`brivaneShown`), the earliest a frame can be painted (nothing is
// painted before it). The rendering update under way then paints the screen. Watching from the
// load event rather than from the host's call below, which comes later, finds a screen that was
// ready at once (the interface draws its first screen before the load event when the window's
// document holds what it shows).
constexpr const char* kWatchFirstFrame =
#ifdef BRIVANE_BENCH_BLANK_PAGE
    "const ready = () => true;"
#else
    "const ready = () => document.querySelector('.app-content') && !document.querySelector('.workspace-loading');"
#endif
    "window.brivaneShown = new Promise((resolve) => addEventListener('load', () => {"
    "  const loaded = performance.now();"
    "  const check = () => ready() ? resolve({ loaded, shown: performance.now() }) : requestAnimationFrame(check);"
    "  requestAnimationFrame(check);"
    "}, { once: true }));";

// Resolves two frames after `brivaneShown`, once that frame has surely been painted and sent.
// Answers the page's timings (ms from its time origin, the navigation's start) for the
// benchmark's breakdown: its load event and the frame's start. (The window's document comes
// without a request, so the engine's navigation and resource timings have nothing to say.)
constexpr const char* kAfterFirstFrame =
    "const { loaded, shown } = await window.brivaneShown;"
    "await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));"
    "return (performance.timeOrigin + shown) + ' ' + JSON.stringify({ origin: performance.timeOrigin,"
    "  loaded: Math.round(loaded), shown: Math.round(shown) });";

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

// When GTK drew the web view, in ms since the epoch, until the first paint is reported; and the
// trace waiting for its frame's draw.
std::vector<double> draws;
std::string pendingTrace;
double pendingFrame = 0;
bool firstPaintReported = false;

void reportFirstPaint(WebKitWebView* view, double drawnAt) {
  std::printf("first-paint %.3f\ntrace %s\n", drawnAt, pendingTrace.c_str());
  std::fflush(stdout);
  pendingTrace.clear();
  firstPaintReported = true;
  draws.clear();
  webkit_web_view_call_async_javascript_function(view, kSettled, -1, nullptr, nullptr, nullptr, nullptr, onSettled, nullptr);
}

gboolean onDraw(GtkWidget* view, cairo_t*, gpointer) {
  if (firstPaintReported) return FALSE;
  const double now = static_cast<double>(g_get_real_time()) / 1000.0;
  draws.push_back(now);
  if (!pendingTrace.empty() && now >= pendingFrame) reportFirstPaint(WEBKIT_WEB_VIEW(view), now);
  return FALSE;
}

void onPainted(GObject* view, GAsyncResult* result, gpointer) {
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  // "<epoch ms when the frame began> <trace>"
  char* answer = value ? jsc_value_to_string(value) : nullptr;
  const std::string frameAndTrace = answer ? answer : "0 {}";
  g_free(answer);
  if (value) g_object_unref(value);
  const std::size_t space = frameAndTrace.find(' ');
  pendingFrame = std::strtod(frameAndTrace.c_str(), nullptr);
  pendingTrace = frameAndTrace.substr(space + 1);
  const auto drawn = std::find_if(draws.begin(), draws.end(), [](double at) { return at >= pendingFrame; });
  if (drawn != draws.end()) {
    reportFirstPaint(WEBKIT_WEB_VIEW(view), *drawn);
    return;
  }
  // The frame is still on its way to the window, and its draw reports it; a probe that never sees
  // it fails rather than wait for ever.
  g_timeout_add_seconds(5, [](gpointer) -> gboolean {
    if (!pendingTrace.empty()) {
      std::fprintf(stderr, "the window never drew the page's first frame\n");
      std::exit(1);
    }
    return G_SOURCE_REMOVE;
  }, nullptr);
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
  variant.attach = [](AppWindow& app) {
    WebKitUserScript* watch = webkit_user_script_new(kWatchFirstFrame, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(app.view), watch);
    webkit_user_script_unref(watch);
    g_signal_connect(app.view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
    g_signal_connect_after(app.view, "draw", G_CALLBACK(onDraw), nullptr);
  };
  return variant;
}

}  // namespace brivane::host
