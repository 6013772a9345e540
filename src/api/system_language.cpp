/*
 * Picks the language a new journal is seeded with, from the first of GLib's ordered preferred
 * language names, falling back to "C".
 */
#include "api/system_language.hpp"

#include <glib.h>

namespace brivane::api {

std::string preferredLanguageTag() {
  const gchar* const* names = g_get_language_names();
  return names && names[0] ? names[0] : "C";
}

std::string seedLanguageFor(std::string_view languageTag) {
  return languageTag.starts_with("fr") ? "fr" : "en";
}

std::string systemSeedLanguage() { return seedLanguageFor(preferredLanguageTag()); }

}  // namespace brivane::api
