#pragma once
// The desktop's interface font, handed to the page as the custom property --desktop-font.
#include <string>
#include <string_view>

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::host {

// ":root { --desktop-font: "A", "B"; }" for a Pango family list "A,B" (GTK's "gtk-font-name"
// without its size), each name a CSS string; an empty rule when no family is named.
std::string desktopFontRule(std::string_view families);

// Adds that rule, for GTK's current interface font, to every page of the view. Naming the
// installed family spares the web engine the per-size lookup that CSS's generic system-ui costs.
void shareDesktopFont(WebKitWebView* view);

}  // namespace brivane::host
