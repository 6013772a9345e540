/*
 * Writes JSON text as JavaScript's JSON.stringify would, and repairs lone surrogate escapes in
 * JSON text. writeJson walks the value recursively: containers through writeContainer, strings
 * through nlohmann's escaping, floating-point numbers through writeJsNumber, everything else
 * through nlohmann's own dump. A negative indent gives compact output; otherwise each item starts
 * a line indented by indent spaces per level. Objects or arrays nested kMaxJsonDepth deep throw
 * JsonTooDeep.
 */
#include "common/json_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "common/parse_json.hpp"

namespace brivane {
namespace {

using Json = nlohmann::ordered_json;

// Shortest round-trip digits of a positive finite value and its decimal point position n, so that
// value = 0.d1d2...dk × 10^n (the k and n of ECMAScript's Number::toString).
void shortestDigits(double value, std::string& digits, int& n) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string text(buffer, result.ptr);  // "d.ddde±xx"
  const auto e = text.find('e');
  digits.clear();
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  // Example: 0.05 prints "5e-02", giving digits "5" and n = -2 + 1 = -1.
  n = std::atoi(text.c_str() + e + 1) + 1;
}

void writeValue(const Json& value, int indent, int depth, std::string& out);

void newline(int indent, int depth, std::string& out) {
  // A negative indent means compact output: no line breaks and no indentation.
  if (indent < 0) return;
  out += '\n';
  out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth), ' ');
}

// The strict error handler makes invalid UTF-8 throw rather than be replaced or skipped.
void writeString(const std::string& text, std::string& out) {
  // nlohmann's own escaping matches JSON.stringify for valid UTF-8 (\b \f \n \r \t, \u00xx in
  // lower case for other control characters, nothing else escaped).
  out += Json(text).dump(-1, ' ', false, Json::error_handler_t::strict);
}

template <typename Items, typename WriteItem>
void writeContainer(const Items& items, char open, char close, int indent, int depth, std::string& out,
                    WriteItem writeItem) {
  out += open;
  // Empty containers print as "{}" or "[]" with no line break even when indenting.
  if (items.empty()) {
    out += close;
    return;
  }
  bool first = true;
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (!first) out += ',';
    first = false;
    newline(indent, depth + 1, out);
    writeItem(it);
  }
  newline(indent, depth, out);
  out += close;
}

void writeValue(const Json& value, int indent, int depth, std::string& out) {
  // Only objects and arrays count toward the depth, so a scalar one level past the last allowed
  // container still prints.
  if (value.is_structured() && depth >= kMaxJsonDepth) throw JsonTooDeep();
  switch (value.type()) {
    case Json::value_t::object:
      writeContainer(value, '{', '}', indent, depth, out, [&](Json::const_iterator it) {
        writeString(it.key(), out);
        // A space follows the colon only when indenting, as JSON.stringify does.
        out += indent < 0 ? ":" : ": ";
        writeValue(it.value(), indent, depth + 1, out);
      });
      break;
    case Json::value_t::array:
      writeContainer(value, '[', ']', indent, depth, out,
                     [&](Json::const_iterator it) { writeValue(*it, indent, depth + 1, out); });
      break;
    case Json::value_t::number_float:
      out += writeJsNumber(value.get<double>());
      break;
    case Json::value_t::string:
      writeString(value.get_ref<const std::string&>(), out);
      break;
    // A discarded value writes nothing at all.
    case Json::value_t::discarded:
      break;
    default:  // null, booleans and integers print the same in both languages
      out += value.dump();
      break;
  }
}

// The value of the four hexadecimal digits of a "\\uXXXX" escape at text[at] (which holds "\\u"),
// or -1 when there is no such escape.
int unicodeEscapeAt(std::string_view text, std::size_t at) {
  // Needs six characters from at: the backslash, "u", and four hex digits of either case.
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int value = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

bool isHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string replaceLoneSurrogateEscapes(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  bool inString = false;
  for (std::size_t i = 0; i < json.size();) {
    const char c = json[i];
    // Outside strings every character is copied and only a quote changes state.
    if (!inString) {
      inString = c == '"';
      out += c;
      ++i;
    } else if (c == '"') {
      inString = false;
      out += c;
      ++i;
    } else if (c != '\\' || i + 1 >= json.size()) {
      out += c;
      ++i;
    } else if (const int unit = unicodeEscapeAt(json, i); unit < 0xD800 || unit > 0xDFFF) {
      out.append(json.substr(i, 2));  // any other escape, taken whole so that "\\\"" ends nothing
      i += 2;
    } else if (const int next = unicodeEscapeAt(json, i + 6); isHighSurrogate(unit) && isLowSurrogate(next)) {
      out.append(json.substr(i, 12));
      i += 12;
    } else {
      out += "\\ufffd";
      i += 6;
    }
  }
  return out;
}

std::string writeJsNumber(double value) {
  // NaN and the infinities write null, as JSON.stringify does; -0 writes "0".
  if (!std::isfinite(value)) return "null";
  if (value == 0) return "0";
  std::string out;
  if (value < 0) {
    out += '-';
    value = -value;
  }
  std::string digits;
  int n = 0;
  shortestDigits(value, digits, n);
  const int k = static_cast<int>(digits.size());
  // Same position rules as formatJsNumber: 1e21 gives n = 22 and writes "1e+21"; 1.5e-7 gives
  // digits "15", n = -6 and writes "1.5e-7".
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<std::size_t>(n));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += n - 1 >= 0 ? '+' : '-';
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

std::string writeJson(const nlohmann::ordered_json& value, int indent) {
  std::string out;
  writeValue(value, indent, 0, out);
  return out;
}

}  // namespace brivane
