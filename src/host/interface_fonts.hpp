#pragma once
// The interface's font list as this machine has it, handed to the page as the custom property
// --interface-fonts.
#include <string>
#include <string_view>

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::host {

// The interface's family whenever it is installed; no font file of it is shipped.
inline constexpr std::string_view kInterfaceFamily = "Inter";

// ":root { --interface-fonts: "Inter", "A", "B"; }" for a Pango family list "A,B" (GTK's
// "gtk-font-name" without its size): Inter first only when installed, each name a CSS string. An
// empty rule when no family is named: the page's own list then stands.
std::string interfaceFontsRule(bool interfaceFamilyInstalled, std::string_view desktopFamilies);

// Adds that rule, for this machine's fonts and GTK's current interface font, to every page of
// the view. The web engine looks a family up once per size and weight it draws, and a family
// that is not installed (or CSS's generic system-ui) costs it the most, so the page is given only
// the installed families in the order of its list; what it draws is the same.
void shareInterfaceFonts(WebKitWebView* view);

}  // namespace brivane::host
