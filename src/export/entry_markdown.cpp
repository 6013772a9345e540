#include "export/entry_markdown.hpp"

#include <algorithm>

#include "common/json_text.hpp"
#include "export/local_time_format.hpp"

namespace brivane::exporting {
namespace {

// A front-matter value as a YAML double-quoted string: quotes, backslashes, line breaks and the
// other control characters escaped, so that the value reads back as it was and stays on its line.
// A value without any of these is written as it is.
std::string quoted(const std::string& value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string result = "\"";
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      result += '\\';
      result += c;
    } else if (c == '\n') {
      result += "\\n";
    } else if (c == '\r') {
      result += "\\r";
    } else if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
      result += "\\x";
      result += kHex[byte >> 4];
      result += kHex[byte & 0xf];
    } else {
      result += c;
    }
  }
  return result + "\"";
}

// The heading holds the title on one line: its line breaks become spaces.
std::string headingText(const std::string& title) {
  std::string text = title;
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

const store::Folder* findFolder(const std::vector<store::Folder>& folders, const std::optional<std::string>& id) {
  if (!id) return nullptr;
  const auto found = std::find_if(folders.begin(), folders.end(), [&](const store::Folder& f) { return f.id == *id; });
  return found == folders.end() ? nullptr : &*found;
}

// The names of the entry's tags, in the order of the tag list; unknown ids are skipped.
std::vector<std::string> tagNames(const store::Entry& entry, const std::vector<store::Tag>& tags) {
  std::vector<std::string> names;
  for (const store::Tag& tag : tags) {
    if (std::find(entry.tags.begin(), entry.tags.end(), tag.id) != entry.tags.end()) names.push_back(quoted(tag.name));
  }
  return names;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string result;
  for (std::size_t i = 0; i < parts.size(); ++i) result += (i ? separator : "") + parts[i];
  return result;
}

// "Brest, FR", or "Brest" without a country. A name that holds ", " keeps the separator before its
// empty country ("Paris, 8e, "): the reader takes the country after the last ", ", and so gets
// the whole name back.
std::string placeText(const store::PlaceInfo& place) {
  if (place.country.empty() && place.city.find(", ") == std::string::npos) return place.city;
  return place.city + ", " + place.country;
}

std::vector<std::string> frontMatter(const store::Entry& entry, const std::vector<store::Folder>& folders,
                                     const std::vector<store::Tag>& tags) {
  std::vector<std::string> lines{"---", "date: " + quoted(formatFrenchDateTime(entry.dateCreated))};
  if (!entry.title.empty()) lines.push_back("title: " + quoted(entry.title));
  if (const store::Folder* folder = findFolder(folders, entry.folderId)) lines.push_back("dossier: " + quoted(folder->name));
  if (const auto names = tagNames(entry, tags); !names.empty()) lines.push_back("tags: [" + joined(names, ", ") + "]");
  if (entry.mood && !entry.mood->empty()) lines.push_back("humeur: " + quoted(*entry.mood));
  if (const auto& weather = entry.weather) {
    lines.push_back("météo: " + quoted(std::to_string(weather->temp) + "°C, " + weather->description));
  }
  if (const auto& place = entry.location) {
    lines.push_back("lieu: " + quoted(placeText(*place)));
    // The record always carries a latitude, so the coordinates always follow the place.
    lines.push_back("coordonnées: " + quoted(writeJsNumber(place->lat) + ", " + writeJsNumber(place->lon)));
  }
  lines.push_back("---");
  return lines;
}

}  // namespace

std::string entryToMarkdown(const store::Entry& entry, const std::vector<store::Folder>& folders,
                            const std::vector<store::Tag>& tags, const std::vector<std::string>& photoFiles) {
  std::vector<std::string> lines = frontMatter(entry, folders, tags);
  lines.emplace_back();
  if (!entry.title.empty()) {
    lines.push_back("# " + headingText(entry.title));
    lines.emplace_back();
  }
  if (!entry.content.empty()) {
    lines.push_back(entry.content);
    lines.emplace_back();
  }
  if (!photoFiles.empty()) {
    lines.push_back("---");
    lines.emplace_back();
    for (const std::string& file : photoFiles) lines.push_back("![Photo](photos/" + file + ")");
    lines.emplace_back();
  }
  return joined(lines, "\n");
}

}  // namespace brivane::exporting
