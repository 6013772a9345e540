#pragma once
// ExportDocument: the JSON file of the "json" export and the complete archive's "données.json".
#include <string>

#include "store/records.hpp"

namespace brivane::exporting {

// {"exportDate", "version": "1.0", "entries", "folders", "tags"}, two-space indentation, UTF-8
// unescaped, no line break at the end; the records as stored, without any photo data.
std::string exportDocument(const store::ExportData& journal, store::TimeMs exportDate);

// ISO 8601 in UTC with milliseconds: "2025-03-14T08:05:00.000Z".
std::string isoUtcTime(store::TimeMs time);

}  // namespace brivane::exporting
