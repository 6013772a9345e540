#pragma once
// One journal entry as a Markdown document: a front-matter block of metadata, the title as a
// heading, the text and, in the complete archive, links to the entry's photos.
#include <string>
#include <vector>

#include "store/records.hpp"

namespace brivane::exporting {

// photoFiles: the names of the entry's photo files inside the archive's "photos" folder, in
// the order their links are written; empty for no photo section.
std::string entryToMarkdown(const store::Entry& entry, const std::vector<store::Folder>& folders,
                            const std::vector<store::Tag>& tags, const std::vector<std::string>& photoFiles = {});

}  // namespace brivane::exporting
