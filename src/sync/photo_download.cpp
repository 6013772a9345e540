#include "sync/photo_download.hpp"

#include <algorithm>

#include "common/user_texts.hpp"
#include "photos/convert_image.hpp"
#include "photos/new_photo.hpp"
#include "sync/file_fault.hpp"
#include "sync/transfers.hpp"

namespace brivane::sync {
namespace {

// An id taken from a downloaded entry becomes one segment of a path on the server: it must not
// be able to name another folder.
bool isPlainName(const std::string& id) {
  return !id.empty() && id != "." && id != ".." && id.find_first_of("/\\") == std::string::npos;
}

bool stillNamed(store::JournalDatabase& journal, const std::string& entryId, const std::string& photoId) {
  const std::optional<store::Entry> entry = journal.getEntry(entryId);
  return entry && std::find(entry->photoIds.begin(), entry->photoIds.end(), photoId) != entry->photoIds.end();
}

}  // namespace

PhotoDownloads downloadPhotos(store::JournalDatabase& journal, const WebDavClient& client,
                              const std::map<std::string, std::string>& wanted, store::TimeMs now) {
  PhotoDownloads result;
  std::vector<std::pair<std::string, std::string>> fetching;  // photo id, entry id
  for (const auto& [photoId, entryId] : wanted) {
    if (journal.getPhoto(photoId, false) || !stillNamed(journal, entryId, photoId)) continue;
    if (!isPlainName(photoId)) {
      const std::string entryFile = "entries/" + entryId + ".json";
      result.unreadableFiles.push_back(texts::sync::aboutFile(entryFile, texts::sync::invalidPhotoId(photoId)));
      continue;
    }
    fetching.emplace_back(photoId, entryId);
  }
  // The files come side by side; each is converted and stored here while the next ones come.
  std::vector<Transfers<std::optional<std::string>>::Job> jobs;
  for (const auto& [photoId, entryId] : fetching) {
    jobs.push_back([path = "/photos/" + photoId + ".webp"](const WebDavClient& c) { return c.getBlob(path); });
  }
  Transfers<std::optional<std::string>> transfers(client, std::move(jobs));
  for (const auto& [photoId, entryId] : fetching) {
    const std::string path = "photos/" + photoId + ".webp";
    std::optional<std::string> bytes;
    try {
      bytes = transfers.next();
    } catch (const WebDAVError& error) {
      if (endsTheRun(error)) throw;
      result.refusedFiles.push_back(fileFault(path, refusalReason(error)));
      result.waiting.emplace(photoId, entryId);
      continue;
    }
    if (!bytes) {
      result.waiting.emplace(photoId, entryId);  // its device has not sent it yet
      continue;
    }
    photos::ConvertedImage images;
    try {
      images = photos::convertImage(*bytes);
    } catch (const std::runtime_error& error) {
      result.unreadableFiles.push_back(fileFault(path, error.what()));
      result.waiting.emplace(photoId, entryId);
      continue;
    }
    journal.savePhoto(photos::photoRecord(photoId, entryId, photoId + ".webp", std::move(images), now));
    result.stored.push_back(photoId);
  }
  return result;
}

}  // namespace brivane::sync
