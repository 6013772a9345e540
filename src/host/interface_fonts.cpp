#include "host/interface_fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace brivane::host {
namespace {

// A CSS string: quotes and backslashes escaped, control characters as hexadecimal escapes.
std::string cssString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%x ", static_cast<unsigned>(static_cast<unsigned char>(c)));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whether fontconfig, which the web engine asks too, knows a font of the family.
bool familyInstalled(std::string_view family) {
  const std::string name(family);
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, name.c_str(), nullptr);
  FcObjectSet* properties = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, properties);
  const bool installed = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(properties);
  FcPatternDestroy(pattern);
  return installed;
}

}  // namespace

std::string interfaceFontsRule(bool interfaceFamilyInstalled, std::string_view families) {
  std::string list;
  while (!families.empty()) {
    const auto comma = families.find(',');
    const std::string_view family = trimmed(families.substr(0, comma));
    families = comma == std::string_view::npos ? std::string_view() : families.substr(comma + 1);
    if (family.empty()) continue;
    if (!list.empty()) list += ", ";
    list += cssString(family);
  }
  if (list.empty()) return {};
  if (interfaceFamilyInstalled) list = cssString(kInterfaceFamily) + ", " + list;
  return ":root { --interface-fonts: " + list + "; }";
}

void shareInterfaceFonts(WebKitWebView* view) {
  gchar* fontName = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &fontName, nullptr);
  PangoFontDescription* font = pango_font_description_from_string(fontName ? fontName : "");
  g_free(fontName);
  const char* families = pango_font_description_get_family(font);
  const std::string rule = interfaceFontsRule(familyInstalled(kInterfaceFamily), families ? families : "");
  pango_font_description_free(font);
  if (rule.empty()) return;
  WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(rule.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                            WEBKIT_USER_STYLE_LEVEL_AUTHOR, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(webkit_web_view_get_user_content_manager(view), sheet);
  webkit_user_style_sheet_unref(sheet);
}

}  // namespace brivane::host
