/*
 * Checks a folder colour text and returns it in lower case.
 */
#include "store/record_bounds.hpp"

#include <algorithm>

namespace brivane::store {

std::optional<std::string> folderColor(std::string_view text) {
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  // Only "#" and 3 or 6 hexadecimal digits pass: "#A1b" gives "#a1b", while "#12345" or "red" give
  // none.
  if ((text.size() != 4 && text.size() != 7) || text[0] != '#' || !std::all_of(text.begin() + 1, text.end(), hex)) {
    return std::nullopt;
  }
  std::string color(text);
  std::transform(color.begin(), color.end(), color.begin(), [](char c) { return c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c; });
  return color;
}

}  // namespace brivane::store
