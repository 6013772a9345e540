/*
 * Builds the rule from Pango's comma-separated family list. Each non-blank name is trimmed and
 * written as a CSS string, and Inter goes first when it is installed. A list with no names yields
 * an empty string instead of a rule.
 */
#include "host/interface_fonts_rule.hpp"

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
      // A tab (0x09) becomes "\9 ". The trailing space ends the hex escape, so a hex digit that
      // follows in the name is not read as part of the escape.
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

}  // namespace

std::string interfaceFontsRule(bool interfaceFamilyInstalled, std::string_view families) {
  std::string list;
  while (!families.empty()) {
    const auto comma = families.find(',');
    const std::string_view family = trimmed(families.substr(0, comma));
    // For " Cantarell,, Noto Sans " the loop yields "Cantarell", skips the blank middle entry,
    // then yields "Noto Sans", giving "\"Cantarell\", \"Noto Sans\"".
    families = comma == std::string_view::npos ? std::string_view() : families.substr(comma + 1);
    if (family.empty()) continue;
    if (!list.empty()) list += ", ";
    list += cssString(family);
  }
  // This check comes before Inter is added, so an installed Inter alone never makes a rule.
  if (list.empty()) return {};
  if (interfaceFamilyInstalled) list = cssString(kInterfaceFamily) + ", " + list;
  return ":root { --interface-fonts: " + list + "; }";
}

}  // namespace brivane::host
