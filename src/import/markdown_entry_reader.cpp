#include "import/markdown_entry_reader.hpp"

#include <charconv>

#include "common/user_texts.hpp"
#include "export/local_time_format.hpp"
#include "import/import_refused.hpp"
#include "store/record_bounds.hpp"
#include "store/record_json.hpp"

namespace brivane::importing {
namespace {

constexpr std::string_view kRule = "---\n";

class FrontMatterError {};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The control character of a "\xHH" escape at `at`, or -1: the export escapes only control
// characters this way, and any other byte would let the text stop being UTF-8.
int controlEscape(std::string_view line, std::size_t at) {
  if (line.substr(at, 2) != "\\x" || at + 3 >= line.size()) return -1;
  const int high = hexValue(line[at + 2]);
  const int low = hexValue(line[at + 3]);
  if (high < 0 || low < 0) return -1;
  const int code = high * 16 + low;
  return code < 0x20 || code == 0x7f ? code : -1;
}

// Reads one double-quoted value at `at`, moving `at` past its closing quote. The escapes the
// export writes are read back; any other backslash is kept as it is, as exports made before
// backslashes were escaped wrote them (a path such as C:\temp).
std::string quotedValue(std::string_view line, std::size_t& at) {
  if (at >= line.size() || line[at] != '"') throw FrontMatterError{};
  std::string value;
  for (++at; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') {
      ++at;
      return value;
    }
    if (c != '\\' || at + 1 >= line.size()) {
      value += c;
      continue;
    }
    const char next = line[at + 1];
    if (next == '"' || next == '\\') {
      value += next;
      ++at;
    } else if (next == 'n') {
      value += '\n';
      ++at;
    } else if (next == 'r') {
      value += '\r';
      ++at;
    } else if (const int code = controlEscape(line, at); code >= 0) {
      value += static_cast<char>(code);
      at += 3;
    } else {
      value += c;
    }
  }
  throw FrontMatterError{};  // no closing quote
}

std::string wholeQuoted(std::string_view value) {
  std::size_t at = 0;
  std::string text = quotedValue(value, at);
  if (at != value.size()) throw FrontMatterError{};
  return text;
}

// ["mer", "été"]
std::vector<std::string> quotedList(std::string_view value) {
  if (value.size() < 2 || value.front() != '[' || value.back() != ']') throw FrontMatterError{};
  std::vector<std::string> items;
  std::size_t at = 1;
  while (at < value.size() - 1) {
    if (!items.empty()) {
      if (value.substr(at, 2) != ", ") throw FrontMatterError{};
      at += 2;
    }
    items.push_back(quotedValue(value, at));
  }
  return items;
}

template <typename Number>
Number numberOf(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) throw FrontMatterError{};
  return number;
}

// "12°C, Ciel dégagé"
store::WeatherSnapshot weatherOf(const std::string& text) {
  const std::string separator = "°C, ";
  const auto at = text.find(separator);
  if (at == std::string::npos) throw FrontMatterError{};
  store::WeatherSnapshot weather;
  weather.temp = numberOf<std::int64_t>(std::string_view(text).substr(0, at));
  weather.description = text.substr(at + separator.size());
  return weather;
}

// "Brest, FR" or "Brest": the country code holds no comma, so it follows the last one. A name
// with a comma and no country ("Paris, 8e") is written with an empty country after it
// ("Paris, 8e, "), so that it reads back whole.
void readPlace(const std::string& text, store::PlaceInfo& place) {
  const auto at = text.rfind(", ");
  place.city = at == std::string::npos ? text : text.substr(0, at);
  place.country = at == std::string::npos ? "" : text.substr(at + 2);
}

// "48.390394, -4.486076"
void readCoordinates(const std::string& text, store::PlaceInfo& place) {
  const auto at = text.find(", ");
  if (at == std::string::npos) throw FrontMatterError{};
  place.lat = numberOf<double>(std::string_view(text).substr(0, at));
  place.lon = numberOf<double>(std::string_view(text).substr(at + 2));
  if (!store::isPosition(place.lat, place.lon)) throw FrontMatterError{};  // "nan, inf" reads as numbers
}

void readField(std::string_view key, std::string_view value, MarkdownEntry& entry) {
  if (key == "date") {
    const auto time = exporting::parseFrenchDateTime(wholeQuoted(value));
    if (!time) throw FrontMatterError{};
    entry.dateCreated = *time;
  } else if (key == "title") {
    entry.title = wholeQuoted(value);
  } else if (key == "dossier") {
    entry.folderName = wholeQuoted(value);
  } else if (key == "tags") {
    entry.tagNames = quotedList(value);
  } else if (key == "humeur") {
    entry.mood = wholeQuoted(value);
    if (!store::isMood(*entry.mood)) throw FrontMatterError{};
  } else if (key == "météo") {
    entry.weather = weatherOf(wholeQuoted(value));
  } else if (key == "lieu") {
    if (!entry.location) entry.location.emplace();
    readPlace(wholeQuoted(value), *entry.location);
  } else if (key == "coordonnées") {
    if (!entry.location) entry.location.emplace();
    readCoordinates(wholeQuoted(value), *entry.location);
  } else {
    throw FrontMatterError{};
  }
}

// The text after the front matter: a blank line, the heading and a blank line when there is a
// title, then the content followed by one line break.
std::string contentOf(std::string_view body, bool hasTitle) {
  if (body.empty()) return {};
  if (body.front() != '\n') throw FrontMatterError{};
  body.remove_prefix(1);
  if (hasTitle) {
    if (!body.starts_with("# ")) throw FrontMatterError{};
    const auto end = body.find('\n');
    body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
    if (body.empty()) return {};
    if (body.front() != '\n') throw FrontMatterError{};
    body.remove_prefix(1);
  }
  if (body.empty()) return {};
  if (body.back() != '\n') throw FrontMatterError{};
  body.remove_suffix(1);
  return std::string(body);
}

}  // namespace

MarkdownEntry readMarkdownEntry(std::string_view document, const std::string& fileName) {
  try {
    if (!document.starts_with(kRule)) throw FrontMatterError{};
    std::size_t at = kRule.size();
    MarkdownEntry entry;
    bool dated = false;
    for (;;) {
      const auto end = document.find('\n', at);
      if (end == std::string_view::npos) throw FrontMatterError{};
      const std::string_view line = document.substr(at, end - at);
      at = end + 1;
      if (line == "---") break;
      const auto colon = line.find(": ");
      if (colon == std::string_view::npos) throw FrontMatterError{};
      readField(line.substr(0, colon), line.substr(colon + 2), entry);
      dated = dated || line.substr(0, colon) == "date";
    }
    if (!dated) throw FrontMatterError{};
    entry.content = contentOf(document.substr(at), !entry.title.empty());
    return entry;
  } catch (const FrontMatterError&) {
    throw ImportRefused(texts::importing::notAnEntry(fileName));
  }
}

}  // namespace brivane::importing
