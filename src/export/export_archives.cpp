#include "export/export_archives.hpp"

#include <set>

#include "export/archive_layout.hpp"
#include "export/entry_markdown.hpp"
#include "export/local_time_format.hpp"
#include "export/title_slug.hpp"

namespace brivane::exporting {
namespace {

// Hands out member names so that no two members of an archive share one: two entries of one
// day whose titles give the same slug would otherwise leave a single document, the later one,
// and the earlier entry would be lost from the export. The second and later take "-2", "-3"…
// before the extension.
class UniqueNames {
 public:
  // Returns the file name (without folder) to use in the folder.
  std::string claim(const std::string& folder, const std::string& stem, const std::string& extension) {
    std::string name = stem + extension;
    for (int n = 2; !taken_.insert(folder + name).second; ++n) name = stem + "-" + std::to_string(n) + extension;
    return name;
  }

 private:
  std::set<std::string> taken_;
};

std::string entryStem(const store::Entry& entry) {
  return formatLocalDate(entry.dateCreated) + "-" + titleSlug(entry.title);
}

}  // namespace

std::string photoIdPrefix(const std::string& id) {
  std::string prefix = id.substr(0, 8);
  for (char& c : prefix) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!plain) c = '-';
  }
  return prefix;
}

void writeMarkdownArchive(ZipWriter& zip, const store::ExportData& journal, const EntryWritten& onEntryWritten) {
  const std::string& folder = kMarkdownRoot;
  zip.addFolder(folder);
  UniqueNames names;
  for (std::size_t i = 0; i < journal.entries.size(); ++i) {
    const store::Entry& entry = journal.entries[i];
    const std::string name = names.claim(folder, entryStem(entry), ".md");
    zip.addFile(folder + name, entryToMarkdown(entry, journal.folders, journal.tags));
    onEntryWritten(i);
  }
}

void writeCompleteArchive(ZipWriter& zip, const store::ExportData& journal, const std::string& document,
                          store::JournalDatabase& store, const EntryWritten& onEntryWritten) {
  zip.addFolder(kCompleteRoot);
  zip.addFolder(kCompleteEntries);
  zip.addFolder(kCompletePhotos);
  zip.addFile(kCompleteDocument, document);
  UniqueNames names;
  for (std::size_t i = 0; i < journal.entries.size(); ++i) {
    const store::Entry& entry = journal.entries[i];
    const std::string stem = entryStem(entry);
    std::vector<std::string> photoFiles;
    for (const store::Photo& photo : store.getPhotosByEntry(entry.id, /*withPictures=*/false)) {
      // A photo deleted since the list was read is no longer part of the journal: skip it.
      const auto picture = store.getPhotoPicture(photo.id, store::PhotoPicture::Full);
      if (!picture) continue;
      photoFiles.push_back(names.claim(kCompletePhotos, stem + "-" + photoIdPrefix(photo.id), ".webp"));
      zip.addFile(kCompletePhotos + photoFiles.back(), *picture);
    }
    const std::string name = names.claim(kCompleteEntries, stem, ".md");
    zip.addFile(kCompleteEntries + name, entryToMarkdown(entry, journal.folders, journal.tags, photoFiles));
    onEntryWritten(i);
  }
}

}  // namespace brivane::exporting
