#pragma once
// What the two archive exports hold, member by member: the Markdown archive (one document per
// entry) and the complete archive (the JSON document, every photo and the linked documents).
#include <functional>
#include <string>
#include <vector>

#include "export/zip_writer.hpp"
#include "store/journal_database.hpp"

namespace brivane::exporting {

// Called once each entry's members are in the archive, with the entry's index in `entries`.
using EntryWritten = std::function<void(std::size_t index)>;

// The first 8 characters of a photo id, as its file name in the complete archive ends. Ids are
// UUIDs; anything else that came in through a sync is kept from turning the name into a path.
std::string photoIdPrefix(const std::string& id);

// The folder "journal-markdown/" and one "{day}-{slug}.md" per entry, without photo links.
// The caller finishes the archive.
void writeMarkdownArchive(ZipWriter& zip, const store::ExportData& journal, const EntryWritten& onEntryWritten);

// The folders "journal-complet/", "entrées/" and "photos/", then "données.json" (document), then
// for each entry its photo files, in getPhotosByEntry order, and its document linking them. The
// pictures are read from the store one at a time. The caller finishes the archive.
void writeCompleteArchive(ZipWriter& zip, const store::ExportData& journal, const std::string& document,
                          store::JournalDatabase& store, const EntryWritten& onEntryWritten);

}  // namespace brivane::exporting
