// brivane-bench-page-script: the host as shipped, which runs a benchmark's measuring script in
// the window's page once it has loaded, through the window's own transport (the brivane scheme),
// and prints the script's answer on one line of standard output:
//   result <JSON>
// The script is the body of an async function, read from the file named by the environment
// variable BRIVANE_BENCH_SCRIPT. A bench-only program; the product reads no such variable.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/app_window.hpp"

namespace brivane::host {
namespace {

std::string measuringScript() {
  const char* path = std::getenv("BRIVANE_BENCH_SCRIPT");
  std::ifstream file(path ? path : "");
  std::stringstream script;
  script << file.rdbuf();
  return "return JSON.stringify(await (async () => {" + script.str() + "})());";
}

void onAnswered(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) {
    std::printf("error %s\n", error->message);
    g_error_free(error);
  } else {
    char* text = jsc_value_to_string(value);
    std::printf("result %s\n", text);
    g_free(text);
    g_object_unref(value);
  }
  std::fflush(stdout);
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(onLoadChanged), nullptr);
  const std::string script = measuringScript();
  webkit_web_view_call_async_javascript_function(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, onAnswered,
                                                 nullptr);
}

}  // namespace

WindowVariant windowVariant() {
  WindowVariant variant;
  variant.singleInstance = false;
  variant.attach = [](AppWindow& app) { g_signal_connect(app.view, "load-changed", G_CALLBACK(onLoadChanged), nullptr); };
  return variant;
}

}  // namespace brivane::host
