#pragma once
// Reads back an entry from a Markdown document of the journal's export: the front matter's
// fields and the text under the heading. Folders and tags come back by name; the weather keeps
// its temperature and description and the place its name and coordinates, as the document
// carries nothing else.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.hpp"

namespace brivane::importing {

struct MarkdownEntry {
  store::TimeMs dateCreated = 0;  // to the minute, read in local time
  std::string title;
  std::string content;
  std::optional<std::string> folderName;
  std::vector<std::string> tagNames;
  std::optional<std::string> mood;
  std::optional<store::WeatherSnapshot> weather;
  std::optional<store::PlaceInfo> location;
};

// Throws ImportRefused naming fileName when the document is not an entry the export writes.
MarkdownEntry readMarkdownEntry(std::string_view document, const std::string& fileName);

}  // namespace brivane::importing
