#pragma once
// One process per journal: whoever opens a data folder (the window, the devserver) holds its
// lock for as long as it runs, so two processes never write one journal side by side.
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace brivane::host {

// The folder is already held by another process (or by another lock of this one).
class DataFolderInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataFolderLock {
 public:
  // Takes the lock of the folder (creating the folder when missing), waiting up to `patience` for
  // its holder to let it go. Throws DataFolderInUse when it is still held, naming the holder's
  // process id; std::runtime_error when the lock file cannot be opened.
  explicit DataFolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience = {});
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // The lock file inside a data folder.
  static constexpr const char* kFileName = "brivane.lock";

 private:
  int fd_;
};

// The lock of a data folder for a process about to open its journal. Throws DataFolderInUse when
// another process holds it. When the folder or its lock file cannot be made, there is no journal
// to protect: none is returned, and the store's own failure to open tells the user (the page
// stays empty, as at any start whose store cannot be opened).
std::unique_ptr<DataFolderLock> lockDataFolder(const std::filesystem::path& folder, std::chrono::milliseconds patience = {});

}  // namespace brivane::host
