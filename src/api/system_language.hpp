#pragma once
#include <string>
#include <string_view>

namespace brivane::api {

// The system's preferred user-interface language tag, as GLib reads it from LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG (for example "fr_CA.UTF-8"); "C" when none is set.
std::string preferredLanguageTag();

// The language a new journal's settings are seeded with: "fr" for French of any region, "en"
// otherwise.
std::string seedLanguageFor(std::string_view languageTag);

// seedLanguageFor the system's preferred language, read now.
std::string systemSeedLanguage();

}  // namespace brivane::api
