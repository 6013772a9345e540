#pragma once
// What the page may do beyond its own origin: the view stays on the application origin (outside
// links go to the system's handler), and the page's position request is granted.
typedef struct _WebKitWebView WebKitWebView;

namespace brivane::host {

void applyPagePolicy(WebKitWebView* view);

}  // namespace brivane::host
