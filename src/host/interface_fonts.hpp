#pragma once
// The interface's font list as this machine has it, handed to the page as the custom property
// --interface-fonts.
typedef struct _WebKitWebView WebKitWebView;

namespace brivane::host {

// Adds the fonts rule (interface_fonts_rule.hpp), for this machine's fonts and GTK's current
// interface font, to every page of the view. The web engine looks a family up once per size and
// weight it draws, and a family that is not installed (or CSS's generic system-ui) costs it the
// most, so the page is given only the installed families in the order of its list; what it draws
// is the same.
void shareInterfaceFonts(WebKitWebView* view);

}  // namespace brivane::host
