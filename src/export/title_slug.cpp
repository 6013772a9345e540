#include "export/title_slug.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace brivane::exporting {
namespace {

constexpr std::size_t kSlugLength = 40;

bool keptInSlug(UChar32 c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
  for (const char16_t accented : u"àâéèêëîïôùûüç") {
    if (accented != 0 && c == accented) return true;
  }
  return false;
}

}  // namespace

std::string titleSlug(const std::string& title) {
  if (title.empty()) return "sans-titre";
  icu::UnicodeString lower = icu::UnicodeString::fromUTF8(title);
  lower.toLower(icu::Locale::getRoot());  // the default mapping, whatever the user's locale

  // Every character the slug keeps is a single UTF-16 unit, so code points and units agree.
  icu::UnicodeString slug;
  bool inRun = false;
  for (int32_t i = 0; i < lower.length() && static_cast<std::size_t>(slug.length()) < kSlugLength;) {
    const UChar32 c = lower.char32At(i);
    i += U16_LENGTH(c);
    if (keptInSlug(c)) {
      slug.append(c);
      inRun = false;
    } else if (!inRun) {
      slug.append(u'-');
      inRun = true;
    }
  }
  std::string result;
  slug.toUTF8String(result);
  return result;
}

}  // namespace brivane::exporting
