/*
 * Repairs the UTF-8 first, then copies visible characters one by one, folding each white space run
 * into one space that is written only before a later visible character, so leading and trailing
 * space vanish.
 */
#include "sync/text_excerpt.hpp"

#include <glib.h>

#include <memory>

namespace brivane::sync {

std::string textExcerpt(std::string_view bytes, std::size_t maxCharacters) {
  const std::unique_ptr<gchar, decltype(&g_free)> valid(
      g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())), &g_free);
  std::string excerpt;
  std::size_t characters = 0;
  bool pendingSpace = false;
  for (const char* c = valid.get(); *c != '\0'; c = g_utf8_next_char(c)) {
    if (g_unichar_isspace(g_utf8_get_char(c))) {
      pendingSpace = !excerpt.empty();
      continue;
    }
    // The pending space counts too: with maxCharacters 3, "ab cd" stops at "c" because 2 + 1 ≥ 3,
    // giving "ab…".
    if (characters + (pendingSpace ? 1 : 0) >= maxCharacters) return excerpt + "…";
    if (pendingSpace) {
      excerpt += ' ';
      ++characters;
      pendingSpace = false;
    }
    excerpt.append(c, g_utf8_next_char(c) - c);
    ++characters;
  }
  return excerpt;
}

}  // namespace brivane::sync
