/*
 * Takes over a window's delete-event. The first request creates one PendingClose, shared through
 * heap-held shared_ptr copies by the window's data, a time-limit source and the asynchronous call
 * of the page's hook; later requests are swallowed. Whichever comes first, the hook's answer or
 * the time limit, runs closeNow, which destroys the window, and the other then finds done set.
 */
#include "host/close_flush.hpp"

#include <webkit2/webkit2.h>

#include <memory>

namespace brivane::host {
namespace {

// Run as the body of an async function, so await waits for the hook's promise.
constexpr const char* kFlushScript =
    "const flush = window.brivaneBeforeClose;\n"
    "if (typeof flush === 'function') await flush();\n";

// One close under way. Shared by the script's answer and the time limit; whichever comes
// first destroys the window.
struct PendingClose {
  explicit PendingClose(GtkWidget* window) : window(window) {}
  ~PendingClose() { g_object_unref(cancellable); }
  PendingClose(const PendingClose&) = delete;
  PendingClose& operator=(const PendingClose&) = delete;

  GtkWidget* window;
  GCancellable* cancellable = g_cancellable_new();
  guint timeout = 0;
  bool done = false;
};
using PendingCloseRef = std::shared_ptr<PendingClose>;

void closeNow(PendingClose& close) {
  if (close.done) return;
  close.done = true;
  if (close.timeout) g_source_remove(close.timeout);
  close.timeout = 0;
  // When the time limit wins, cancelling makes the pending call finish with an error; onFlushed
  // still runs, frees its reference and finds done set.
  g_cancellable_cancel(close.cancellable);
  gtk_widget_destroy(close.window);
}

void onFlushed(GObject* view, GAsyncResult* result, gpointer data) {
  // Owns the reference handed to the call, so it is freed on every path.
  std::unique_ptr<PendingCloseRef> close(static_cast<PendingCloseRef*>(data));
  // A failing or missing hook closes the window all the same.
  if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
    g_object_unref(value);
  }
  closeNow(**close);
}

gboolean onTimeLimit(gpointer data) {
  PendingClose& close = **static_cast<PendingCloseRef*>(data);
  // Zeroed first: returning G_SOURCE_REMOVE removes this source, so closeNow must not remove it
  // again.
  close.timeout = 0;
  closeNow(close);
  return G_SOURCE_REMOVE;
}

gboolean onDeleteEvent(GtkWidget* window, GdkEvent*, gpointer view) {
  auto* pending = static_cast<PendingCloseRef*>(g_object_get_data(G_OBJECT(window), "brivane-close"));
  if (pending) return TRUE;  // already closing
  auto close = std::make_shared<PendingClose>(window);
  // Freed when the window is destroyed; while it exists, further close requests are swallowed.
  g_object_set_data_full(G_OBJECT(window), "brivane-close", new PendingCloseRef(close),
                         [](gpointer data) { delete static_cast<PendingCloseRef*>(data); });
  close->timeout = g_timeout_add_full(G_PRIORITY_DEFAULT, kCloseFlushLimitMs, onTimeLimit, new PendingCloseRef(close),
                                      [](gpointer data) { delete static_cast<PendingCloseRef*>(data); });
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(view), kFlushScript, -1, nullptr, nullptr, nullptr,
                                                 close->cancellable, onFlushed, new PendingCloseRef(close));
  return TRUE;  // the window goes when the page is done
}

}  // namespace

void flushPageBeforeClose(GtkWindow* window, WebKitWebView* view) {
  g_signal_connect(window, "delete-event", G_CALLBACK(onDeleteEvent), view);
}

}  // namespace brivane::host
