#pragma once
// Reads back the journal's JSON export document ("journal-export-….json", "données.json").
#include <string_view>

#include "store/records.hpp"

namespace brivane::importing {

// The entries, folders and tags of the document, each checked as the store checks a record
// from outside. Throws ImportRefused when the text is not such a document or a record is invalid.
store::ExportData readExportDocument(std::string_view text);

}  // namespace brivane::importing
