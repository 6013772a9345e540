#include "export/title_slug.hpp"

#include <unicode/utf8.h>

#include "common/lower_case.hpp"

namespace brivane::exporting {
namespace {

constexpr int kSlugLength = 40;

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
  const std::string lower = toLowerDefault(title);
  // Every character the slug keeps is one UTF-16 unit, so its length counts characters either way.
  std::string slug;
  int length = 0;
  bool inRun = false;
  for (int32_t i = 0; i < static_cast<int32_t>(lower.size()) && length < kSlugLength;) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(lower.data(), i, static_cast<int32_t>(lower.size()), c);  // ill-formed bytes give c < 0
    if (keptInSlug(c)) {
      slug.append(lower, start, i - start);
      inRun = false;
      ++length;
    } else if (!inRun) {
      slug += '-';
      inRun = true;
      ++length;
    }
  }
  return slug;
}

}  // namespace brivane::exporting
