#pragma once
// The CSS rule that hands the interface's font list to the page as the custom property
// --interface-fonts; free of GTK, so that it is tested in every build.
#include <string>
#include <string_view>

namespace brivane::host {

// The interface's family whenever it is installed; no font file of it is shipped.
inline constexpr std::string_view kInterfaceFamily = "Inter";

// ":root { --interface-fonts: "Inter", "A", "B"; }" for a Pango family list "A,B" (GTK's
// "gtk-font-name" without its size): Inter first only when installed, each name a CSS string. An
// empty rule when no family is named: the page's own list then stands.
std::string interfaceFontsRule(bool interfaceFamilyInstalled, std::string_view desktopFamilies);

}  // namespace brivane::host
