#pragma once
// Closing the window: before the window goes, the page may store what it has not stored yet
// (an edit still waiting for its autosave). It does so in window.brivaneBeforeClose(), which
// the host awaits for at most kCloseFlushLimitMs; a page without the hook closes at once.
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace brivane::host {

inline constexpr unsigned kCloseFlushLimitMs = 3000;

// Takes over the window's close requests: the window is destroyed once the page's hook has
// finished, failed, or run out of time.
void flushPageBeforeClose(GtkWindow* window, WebKitWebView* view);

}  // namespace brivane::host
