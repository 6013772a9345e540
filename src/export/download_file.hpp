#pragma once
// A file being saved into the user's download folder. It is written under a hidden temporary
// name beside its final place and renamed only once complete, to the first free name among
// "name.ext", "name (2).ext", "name (3).ext"…: an existing file is never overwritten and a failed
// export leaves nothing behind.
#include <cstdio>
#include <filesystem>
#include <string>

namespace brivane::exporting {

// The user's download folder: the XDG "DOWNLOAD" user directory, else ~/Downloads.
std::filesystem::path userDownloadDir();

// "journal.zip" with n = 2 gives "journal (2).zip"; n = 1 gives the name itself.
std::string numberedFileName(const std::string& fileName, int n);

class DownloadFile {
 public:
  // Creates the folder when missing and opens the temporary file.
  DownloadFile(std::filesystem::path folder, std::string fileName);
  // Removes the temporary file unless commit() succeeded.
  ~DownloadFile();
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;

  std::FILE* stream() { return stream_; }
  // Flushes to disk, then gives the file its final name; returns that name (without folder).
  std::string commit();

 private:
  std::filesystem::path folder_;
  std::string fileName_;
  std::filesystem::path temporaryPath_;
  std::FILE* stream_ = nullptr;
};

}  // namespace brivane::exporting
