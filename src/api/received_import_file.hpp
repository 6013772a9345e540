#pragma once
// A file the page sent for an import, kept in the data folder while its import runs and removed
// afterwards; a process killed meanwhile leaves it, and the next start removes it.
#include <filesystem>
#include <string>

namespace brivane::api {

class ReceivedImportFile {
 public:
  // Written as ".import-XXXXXX" in the folder, readable by this user only.
  ReceivedImportFile(const std::filesystem::path& folder, const std::string& bytes);
  ~ReceivedImportFile();
  ReceivedImportFile(const ReceivedImportFile&) = delete;
  ReceivedImportFile& operator=(const ReceivedImportFile&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Removes the received files a killed process left in the folder. Only at start: the folder's
// lock keeps other processes out, and no import of this one runs yet.
void removeLeftoverImportFiles(const std::filesystem::path& folder);

}  // namespace brivane::api
