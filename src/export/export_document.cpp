/*
 * Builds the export's JSON text as one string in the layout of JSON.stringify(document, null, 2).
 * documentStart writes the opening brace, the date, the version and the entries and folders lists.
 * Each public function then appends the remaining lists, and the final one passes last = true so
 * no comma follows it.
 */
#include "export/export_document.hpp"

#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "common/json_text.hpp"
#include "store/record_json.hpp"

namespace brivane::exporting {
namespace {

// The text of JSON.stringify(document, null, 2), written record by record: a journal's whole
// document as one JSON tree would take several times the memory of its text.
std::string indentedBy(const std::string& json, std::size_t spaces) {
  std::string out;
  out.reserve(json.size());
  for (const char c : json) {
    out += c;
    if (c == '\n') out.append(spaces, ' ');  // JSON strings hold no raw line breaks
  }
  return out;
}

template <typename Record>
void appendList(std::string& out, const char* name, const std::vector<Record>& records, bool last) {
  out += std::string("  \"") + name + "\": [";
  for (std::size_t i = 0; i < records.size(); ++i) {
    out += i == 0 ? "\n    " : ",\n    ";
    // Each record is written alone at indent 2, then every line after its first is shifted right
    // by 4 to sit inside the list.
    out += indentedBy(writeJson(store::toJson(records[i]), 2), 4);
  }
  // An empty list stays on one line as "[]", as JSON.stringify writes it.
  out += records.empty() ? "]" : "\n  ]";
  out += last ? "\n" : ",\n";
}

std::string documentStart(const store::ExportData& journal, store::TimeMs exportDate) {
  std::string out = "{\n";
  out += "  \"exportDate\": " + writeJson(isoUtcTime(exportDate)) + ",\n";
  out += "  \"version\": \"1.0\",\n";
  appendList(out, "entries", journal.entries, false);
  appendList(out, "folders", journal.folders, false);
  return out;
}

}  // namespace

std::string exportDocument(const store::ExportData& journal, store::TimeMs exportDate) {
  std::string out = documentStart(journal, exportDate);
  appendList(out, "tags", journal.tags, true);
  return out + "}";
}

std::string completeArchiveDocument(const store::ExportData& journal, const std::vector<store::Photo>& photos,
                                    store::TimeMs exportDate) {
  std::string out = documentStart(journal, exportDate);
  appendList(out, "tags", journal.tags, false);
  appendList(out, "photos", photos, true);
  return out + "}";
}

std::string isoUtcTime(store::TimeMs time) {
  // Milliseconds stay in 0…999 before the epoch too: -1 gives millis 999 and seconds -1, that is
  // 23:59:59.999 the day before.
  const store::TimeMs millis = ((time % 1000) + 1000) % 1000;
  const std::time_t seconds = static_cast<std::time_t>((time - millis) / 1000);
  std::tm utc{};
  if (gmtime_r(&seconds, &utc) == nullptr) throw std::runtime_error("cannot write the time " + std::to_string(time));
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace brivane::exporting
