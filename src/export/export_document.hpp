#pragma once
// ExportDocument: the JSON file of the "json" export and the complete archive's "données.json".
#include <string>
#include <vector>

#include "store/records.hpp"

namespace brivane::exporting {

// {"exportDate", "version": "1.0", "entries", "folders", "tags"}, two-space indentation, UTF-8
// unescaped, no line break at the end; the records as stored, without any photo data.
std::string exportDocument(const store::ExportData& journal, store::TimeMs exportDate);

// The complete archive's "données.json": the same members, then "photos", the record of each photo
// without its pictures (id, entryId, filename, mimeType, size, addedAt), so that an import gives
// a photo back its name and the time it was added.
std::string completeArchiveDocument(const store::ExportData& journal, const std::vector<store::Photo>& photos,
                                    store::TimeMs exportDate);

// ISO 8601 in UTC with milliseconds: "2025-03-14T08:05:00.000Z".
std::string isoUtcTime(store::TimeMs time);

}  // namespace brivane::exporting
