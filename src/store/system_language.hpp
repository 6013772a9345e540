#pragma once
#include <string>
#include <string_view>

namespace brivane::store {

// The system's preferred user-interface language tag, as GLib reads it from LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG (for example "fr_CA.UTF-8"); "C" when none is set.
std::string preferredLanguageTag();

// The language the settings are seeded with: "fr" for French of any region, "en" otherwise.
std::string seedLanguageFor(std::string_view languageTag);

}  // namespace brivane::store
