#include "import/import_service.hpp"

#include <glib.h>

#include <fstream>
#include <map>
#include <set>

#include "common/rounding.hpp"
#include "export/export_archives.hpp"
#include "import/derived_id.hpp"
#include "import/export_document_reader.hpp"
#include "import/import_limits.hpp"
#include "import/import_refused.hpp"
#include "import/markdown_entry_reader.hpp"
#include "import/photo_thumbnail.hpp"
#include "import/zip_archive_reader.hpp"
#include "store/generate_id.hpp"

namespace brivane::importing {
namespace {

// The colour of a folder the import creates: the first of the folder form's colours.
constexpr const char* kNewFolderColor = "#6366f1";

const std::string kCompleteRoot = "journal-complet/";
const std::string kCompleteDocument = kCompleteRoot + "données.json";
const std::string kCompleteEntries = kCompleteRoot + "entrées/";
const std::string kCompletePhotos = kCompleteRoot + "photos/";
const std::string kMarkdownRoot = "journal-markdown/";

void throwIfStopped(const JobContext& job) {
  if (job.stopRequested()) throw std::runtime_error("import stopped: the application is closing");
}

void setShare(JobContext& job, double start, double share, std::size_t done, std::size_t total) {
  throwIfStopped(job);
  const double fraction = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
  job.setProgress(static_cast<int>(roundHalfUp(start + fraction * share)));
}

std::string readWholeFile(const std::filesystem::path& file, std::uint64_t maxBytes) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw ImportRefused("Le fichier ne peut pas être lu : " + error.message());
  if (size > maxBytes) throw ImportRefused(kTooLarge);
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) throw ImportRefused("Le fichier ne peut pas être lu.");
  return bytes;
}

bool startsLikeZip(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[4] = {};
  if (!in.read(magic, sizeof magic)) return false;
  const std::string_view head(magic, sizeof magic);
  return head == std::string_view("PK\x03\x04", 4) || head == std::string_view("PK\x05\x06", 4);
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isFileIn(const std::string& name, const std::string& folder, const std::string& extension) {
  return name.starts_with(folder) && name.size() > folder.size() + extension.size() && endsWith(name, extension) &&
         name.find('/', folder.size()) == std::string::npos;
}

std::string fileNameOf(const std::string& memberName) { return memberName.substr(memberName.rfind('/') + 1); }

// The entry's photo id whose file this is: the file is named "…-{id8}.webp", or "…-{id8}-{n}.webp"
// when two names met. None when the entry's list no longer holds the photo.
std::optional<std::string> photoIdOfFile(const std::string& fileName, const store::Entry& entry,
                                         const std::set<std::string>& taken) {
  const std::string stem = fileName.substr(0, fileName.size() - std::string(".webp").size());
  for (const std::string& id : entry.photoIds) {
    if (taken.contains(id)) continue;
    const std::string marker = "-" + exporting::photoIdPrefix(id);
    const auto at = stem.rfind(marker);
    if (at == std::string::npos) continue;
    const std::string after = stem.substr(at + marker.size());
    const bool numbered = after.size() > 1 && after[0] == '-' && after.find_first_not_of("0123456789", 1) == std::string::npos;
    if (after.empty() || numbered) return id;
  }
  return std::nullopt;
}

// A photo of the complete archive: whose it is, and where it is in the archive. Its thumbnail is
// made before the journal is written (the conversion is the slow part of an import, and the
// journal stays free for the page meanwhile); only the thumbnails are kept in memory, the pictures
// are read again one at a time when they are written.
struct ArchivePhoto {
  std::string id;
  std::string entryId;
  std::string fileName;
  std::size_t member = 0;
  bool prepared = false;  // false: the journal held the photo when the archive was read
  std::optional<std::string> thumbnail;
};

struct ArchiveImport {
  store::ExportData records;
  std::vector<ArchivePhoto> photos;
};

// Pairs each photo of "photos/" with the entry whose document follows it (each entry's photos
// come just before its document, in the order of the records).
std::vector<ArchivePhoto> pairPhotosWithEntries(const ZipArchiveReader& zip, const std::vector<store::Entry>& entries) {
  std::vector<ArchivePhoto> photos;
  std::size_t entryIndex = 0;
  std::set<std::string> taken;
  for (std::size_t i = 0; i < zip.members().size(); ++i) {
    const std::string& name = zip.members()[i].name;
    if (isFileIn(name, kCompleteEntries, ".md")) {
      ++entryIndex;
      taken.clear();
    } else if (isFileIn(name, kCompletePhotos, ".webp")) {
      if (entryIndex >= entries.size()) throw ImportRefused(kNotOurExport);
      const store::Entry& entry = entries[entryIndex];
      const std::string fileName = fileNameOf(name);
      const std::string id = photoIdOfFile(fileName, entry, taken).value_or(derivedId(entry.id + "/" + fileName));
      taken.insert(id);
      photos.push_back({.id = id, .entryId = entry.id, .fileName = fileName, .member = i, .prepared = false, .thumbnail = {}});
    }
  }
  // One document per entry: anything else means the photos cannot be matched with their entries.
  if (entryIndex != entries.size()) throw ImportRefused(kNotOurExport);
  return photos;
}

// Reads every member the import uses to its end before anything is written, so that a damaged or
// oversized member refuses the whole archive, even one whose photo the journal already holds; the
// photos the journal does not hold get their thumbnails on the way.
void checkAndPrepare(const ZipArchiveReader& zip, std::vector<ArchivePhoto>& photos, store::JournalDatabase& store,
                     JobContext& job) {
  const auto& members = zip.members();
  std::size_t done = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (isFileIn(members[i].name, kCompleteEntries, ".md")) zip.stream(i, kMaxMarkdownBytes, [](std::string_view) {});
    setShare(job, 0, kImportReadShare, ++done, members.size() + photos.size());
  }
  for (ArchivePhoto& photo : photos) {
    if (store.getPhoto(photo.id, false)) {
      zip.stream(photo.member, kMaxPhotoBytes, [](std::string_view) {});
    } else {
      photo.thumbnail = photoThumbnail(zip.read(photo.member, kMaxPhotoBytes));
      photo.prepared = true;
    }
    setShare(job, 0, kImportReadShare, ++done, members.size() + photos.size());
  }
}

ArchiveImport readCompleteArchive(const ZipArchiveReader& zip, store::JournalDatabase& store, JobContext& job) {
  ArchiveImport result;
  result.records = readExportDocument(zip.read(static_cast<std::size_t>(zip.find(kCompleteDocument)), kMaxDocumentBytes));
  result.photos = pairPhotosWithEntries(zip, result.records.entries);
  checkAndPrepare(zip, result.photos, store, job);
  return result;
}

// What the store reads, one photo at a time, for each photo it does not hold.
std::vector<store::PhotoImport> photoLoaders(const ZipArchiveReader& zip, const std::vector<ArchivePhoto>& photos,
                                             store::TimeMs addedAt) {
  std::vector<store::PhotoImport> loaders;
  loaders.reserve(photos.size());
  for (const ArchivePhoto& photo : photos) {
    loaders.push_back({photo.id, [&zip, &photo, addedAt] {
                         store::Photo stored;
                         stored.id = photo.id;
                         stored.entryId = photo.entryId;
                         stored.filename = photo.fileName;
                         stored.blob = zip.read(photo.member, kMaxPhotoBytes);
                         stored.size = static_cast<std::int64_t>(stored.blob.size());
                         // A photo the journal lost since the archive was read is converted now.
                         const std::optional<std::string> thumbnail =
                             photo.prepared ? photo.thumbnail : photoThumbnail(stored.blob);
                         // A picture the conversion cannot read is its own thumbnail (the page shows
                         // it scaled down): an import never drops a photo it was given.
                         stored.thumbnailBlob = thumbnail.value_or(stored.blob);
                         stored.addedAt = addedAt;
                         return stored;
                       }});
  }
  return loaders;
}

// Folders and tags of a Markdown archive are matched by name with the journal's, and created
// when the journal has none of that name.
template <typename Record>
class ByName {
 public:
  explicit ByName(const std::vector<Record>& existing) {
    for (const Record& record : existing) byName_.try_emplace(record.name, record);
  }
  // The id for the name; the record (stored or new) joins `used` the first time.
  template <typename Make>
  std::string idFor(const std::string& name, std::vector<Record>& used, const Make& make) {
    auto found = byName_.find(name);
    if (found == byName_.end()) found = byName_.emplace(name, make(name)).first;
    if (usedNames_.insert(name).second) used.push_back(found->second);
    return found->second.id;
  }

 private:
  std::map<std::string, Record> byName_;
  std::set<std::string> usedNames_;
};

store::Entry markdownToEntry(const MarkdownEntry& read, const std::string& id, ByName<store::Folder>& folders,
                             ByName<store::Tag>& tags, store::ExportData& records, store::TimeMs now) {
  store::Entry entry;
  entry.id = id;
  entry.title = read.title;
  entry.content = read.content;
  entry.dateCreated = entry.dateModified = read.dateCreated;
  if (read.folderName && !read.folderName->empty()) {
    entry.folderId = folders.idFor(*read.folderName, records.folders, [&](const std::string& name) {
      return store::Folder{store::generateId(), name, kNewFolderColor, now};
    });
  }
  for (const std::string& name : read.tagNames) {
    if (name.empty()) continue;
    entry.tags.push_back(
        tags.idFor(name, records.tags, [](const std::string& tagName) { return store::Tag{store::generateId(), tagName}; }));
  }
  entry.mood = read.mood;
  entry.weather = read.weather;
  entry.location = read.location;
  return entry;
}

// The Markdown archive: one entry per document.
store::ExportData readMarkdownArchive(const ZipArchiveReader& zip, store::JournalDatabase& store, JobContext& job,
                                      const Clock& now) {
  store::ExportData records;
  ByName<store::Folder> folders(store.getFolders());
  ByName<store::Tag> tags(store.getTags());
  const store::TimeMs createdAt = now();
  const auto& members = zip.members();
  for (std::size_t i = 0; i < members.size(); ++i) {
    setShare(job, 0, kImportReadShare, i, members.size());
    if (!isFileIn(members[i].name, kMarkdownRoot, ".md")) continue;
    const std::string document = zip.read(i, kMaxMarkdownBytes);
    const std::string fileName = fileNameOf(members[i].name);
    if (!g_utf8_validate(document.data(), static_cast<gssize>(document.size()), nullptr)) {
      throw ImportRefused("Le fichier « " + fileName + " » de l’archive n’est pas un texte UTF-8 valide.");
    }
    const MarkdownEntry read = readMarkdownEntry(document, fileName);
    const std::string id = derivedId("markdown\n" + members[i].name + "\n" + document);
    records.entries.push_back(markdownToEntry(read, id, folders, tags, records, createdAt));
  }
  return records;
}

store::ImportResult importArchive(const std::filesystem::path& file, store::JournalDatabase& store, JobContext& job,
                                  const Clock& now, const store::ImportProgress& progress) {
  const ZipArchiveReader zip(file);
  if (zip.find(kCompleteDocument) >= 0) {
    const ArchiveImport archive = readCompleteArchive(zip, store, job);
    return store.importJournal(archive.records, photoLoaders(zip, archive.photos, now()), progress);
  }
  if (zip.find(kMarkdownRoot) >= 0) {
    return store.importJournal(readMarkdownArchive(zip, store, job, now), {}, progress);
  }
  throw ImportRefused(kNotOurExport);
}

nlohmann::ordered_json toJson(const store::ImportCounts& counts) {
  return {{"added", counts.added}, {"updated", counts.updated}, {"unchanged", counts.unchanged}};
}

}  // namespace

store::ImportResult importData(const std::filesystem::path& file, store::JournalDatabase& store, JobContext& job,
                               const Clock& now) {
  job.setProgress(0);
  const store::ImportProgress progress = [&job](std::size_t done, std::size_t total) {
    setShare(job, kImportReadShare, 100 - kImportReadShare, done, total);
  };
  if (startsLikeZip(file)) return importArchive(file, store, job, now, progress);
  const store::ExportData records = readExportDocument(readWholeFile(file, kMaxDocumentBytes));
  return store.importJournal(records, {}, progress);
}

nlohmann::ordered_json toJson(const store::ImportResult& result) {
  return {{"entries", toJson(result.entries)},
          {"folders", toJson(result.folders)},
          {"tags", toJson(result.tags)},
          {"photos", toJson(result.photos)}};
}

}  // namespace brivane::importing
