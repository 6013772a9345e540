/*
 * Reads GTK's interface font name and keeps only its family list, parsed through Pango. It asks
 * fontconfig whether kInterfaceFamily is installed and turns both answers into a CSS rule. That
 * rule is added to the view's top frame as an author-level user style sheet; when the rule is
 * empty, nothing is added and the page's own list stands.
 */
#include "host/interface_fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <webkit2/webkit2.h>

#include "host/interface_fonts_rule.hpp"

namespace brivane::host {
namespace {

// Whether fontconfig, which the web engine asks too, knows a font of the family.
bool familyInstalled(std::string_view family) {
  const std::string name(family);
  // Only the family name is matched and only the family property is asked for. One matching font
  // or more counts as installed; a null font set counts as not installed.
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

void shareInterfaceFonts(WebKitWebView* view) {
  gchar* fontName = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &fontName, nullptr);
  // An unset font name is parsed as empty text. A description with no family gives a null family,
  // which is passed on as empty text and yields an empty rule.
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
