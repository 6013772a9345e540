#include "import/import_service.hpp"

#include <glib.h>

#include <fstream>
#include <map>
#include <set>

#include "common/rounding.hpp"
#include "common/user_texts.hpp"
#include "export/archive_layout.hpp"
#include "import/archive_photo_pairing.hpp"
#include "import/archive_photo_records.hpp"
#include "import/converted_photo_spool.hpp"
#include "import/derived_id.hpp"
#include "import/export_document_reader.hpp"
#include "import/import_limits.hpp"
#include "import/import_refused.hpp"
#include "import/import_stop.hpp"
#include "import/markdown_entry_reader.hpp"
#include "import/zip_archive_reader.hpp"
#include "photos/convert_image.hpp"
#include "photos/new_photo.hpp"
#include "store/generate_id.hpp"

namespace brivane::importing {
namespace {

// The colour of a folder the import creates: the first of the folder form's colours.
constexpr const char* kNewFolderColor = "#6366f1";

void setShare(JobContext& job, double start, double share, std::size_t done, std::size_t total) {
  throwIfStopped(job);
  const double fraction = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
  job.setProgress(static_cast<int>(roundHalfUp(start + fraction * share)));
}

std::string readWholeFile(const std::filesystem::path& file, std::uint64_t maxBytes) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw ImportRefused(texts::importing::unreadable(error.message()));
  if (size > maxBytes) throw ImportRefused(texts::importing::kTooLarge);
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) throw ImportRefused(texts::importing::kUnreadable);
  return bytes;
}

bool startsLikeZip(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[4] = {};
  if (!in.read(magic, sizeof magic)) return false;
  const std::string_view head(magic, sizeof magic);
  return head == std::string_view("PK\x03\x04", 4) || head == std::string_view("PK\x05\x06", 4);
}

// An archive's picture goes through the conversion of an added photo: decoded, checked against
// the pixel cap, shrunk, stripped of its metadata, with a thumbnail made here, never taken from
// the file. One it refuses refuses the import, which then names it.
photos::ConvertedImage convertArchivePicture(const std::string& picture, const std::string& fileName) {
  try {
    return photos::convertImage(picture);
  } catch (const std::runtime_error& refused) {
    throw ImportRefused(texts::importing::photoRefused(fileName, refused.what()));
  }
}

// A photo of the complete archive. One the journal does not hold is converted before the journal
// is written (the conversion is the slow part of an import, and the journal stays free for the
// page meanwhile), its two images kept in the spool until the write.
struct ArchivePhoto {
  PairedPhoto paired;
  // From the photo's record in the document; archives without records give the file's name, and
  // the time of the import.
  std::string filename;
  std::optional<store::TimeMs> addedAt;
  bool converted = false;  // false: the journal held the photo when the archive was read
  ConvertedPhotoSpool::Slot picture;
  ConvertedPhotoSpool::Slot thumbnail;
};

struct ArchiveImport {
  store::ExportData records;
  std::vector<ArchivePhoto> photos;
  ConvertedPhotoSpool spool;
};

// Reads every member the import uses to its end before anything is written, so that a damaged or
// oversized member or a refused picture refuses the whole archive, even one whose photo the journal
// already holds; the photos the journal does not hold are converted on the way.
void checkAndConvert(const ZipArchiveReader& zip, ArchiveImport& archive, store::JournalDatabase& store,
                     JobContext& job) {
  const auto& members = zip.members();
  const std::size_t steps = members.size() + archive.photos.size();
  std::size_t done = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (exporting::isFileIn(members[i].name, exporting::kCompleteEntries, ".md")) zip.stream(i, kMaxMarkdownBytes, [](std::string_view) {});
    setShare(job, 0, kImportReadShare, ++done, steps);
  }
  for (ArchivePhoto& photo : archive.photos) {
    if (store.getPhoto(photo.paired.id, false)) {
      zip.stream(photo.paired.member, kMaxPhotoBytes, [](std::string_view) {});
    } else {
      const photos::ConvertedImage images =
          convertArchivePicture(zip.read(photo.paired.member, kMaxPhotoBytes), photo.paired.fileName);
      photo.picture = archive.spool.keep(images.picture);
      photo.thumbnail = archive.spool.keep(images.thumbnail);
      photo.converted = true;
    }
    setShare(job, 0, kImportReadShare, ++done, steps);
  }
}

void readCompleteArchive(const ZipArchiveReader& zip, ArchiveImport& archive, store::JournalDatabase& store,
                         JobContext& job) {
  const std::string document = zip.read(static_cast<std::size_t>(zip.find(exporting::kCompleteDocument)), kMaxDocumentBytes);
  archive.records = readExportDocument(document);
  const std::map<std::string, store::Photo> records = readArchivePhotoRecords(document);
  for (PairedPhoto& paired : pairPhotosWithEntries(zip.members(), archive.records.entries, job)) {
    const auto record = records.find(paired.id);
    const bool known = record != records.end();
    std::string filename = known ? record->second.filename : paired.fileName;
    const std::optional<store::TimeMs> addedAt = known ? std::optional(record->second.addedAt) : std::nullopt;
    archive.photos.push_back({.paired = std::move(paired),
                              .filename = std::move(filename),
                              .addedAt = addedAt,
                              .converted = false,
                              .picture = {},
                              .thumbnail = {}});
  }
  checkAndConvert(zip, archive, store, job);
}

// What the store reads, one photo at a time, for each photo it does not hold; importTime stands for
// the time a photo without a record was added.
std::vector<store::PhotoImport> photoLoaders(const ZipArchiveReader& zip, const ArchiveImport& archive,
                                             store::TimeMs importTime) {
  std::vector<store::PhotoImport> loaders;
  loaders.reserve(archive.photos.size());
  for (const ArchivePhoto& photo : archive.photos) {
    loaders.push_back({photo.paired.id, [&zip, &archive, &photo, importTime] {
                         // A photo the journal lost since the archive was read is converted now.
                         photos::ConvertedImage images =
                             photo.converted
                                 ? photos::ConvertedImage{archive.spool.read(photo.picture),
                                                             archive.spool.read(photo.thumbnail)}
                                 : convertArchivePicture(zip.read(photo.paired.member, kMaxPhotoBytes),
                                                         photo.paired.fileName);
                         return photos::photoRecord(photo.paired.id, photo.paired.entryId, photo.filename,
                                                       std::move(images), photo.addedAt.value_or(importTime));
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
    if (!exporting::isFileIn(members[i].name, exporting::kMarkdownRoot, ".md")) continue;
    const std::string document = zip.read(i, kMaxMarkdownBytes);
    const std::string fileName = exporting::fileNameOf(members[i].name);
    if (!g_utf8_validate(document.data(), static_cast<gssize>(document.size()), nullptr)) {
      throw ImportRefused(texts::importing::notUtf8(fileName));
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
  if (zip.find(exporting::kCompleteDocument) >= 0) {
    ArchiveImport archive;
    readCompleteArchive(zip, archive, store, job);
    return store.importJournal(archive.records, photoLoaders(zip, archive, now()), progress);
  }
  if (zip.find(exporting::kMarkdownRoot) >= 0) {
    return store.importJournal(readMarkdownArchive(zip, store, job, now), {}, progress);
  }
  throw ImportRefused(texts::importing::kNotOurExport);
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
