#include "host/data_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "common/private_files.hpp"

namespace brivane::host {
namespace {

std::string systemError(const std::string& what, const std::filesystem::path& file) {
  return what + " " + file.string() + ": " + std::strerror(errno);
}

// The process id the holder wrote into the lock file, or an empty text.
std::string holderOf(int fd) {
  char buffer[32] = {};
  const ssize_t length = pread(fd, buffer, sizeof buffer - 1, 0);
  if (length <= 0) return {};
  std::string pid(buffer, static_cast<std::size_t>(length));
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid;
}

// Takes the lock, trying again until `patience` has passed while another holds it. Leaves errno
// as the last attempt set it.
bool takeLock(int fd, std::chrono::milliseconds patience) {
  constexpr auto kRetryEvery = std::chrono::milliseconds(50);
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kRetryEvery);
  }
  return true;
}

void writeHolder(int fd) {
  const std::string pid = std::to_string(getpid()) + "\n";
  const bool written = ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  // Only a hint for the message of a refused second process: a failed write changes nothing.
  static_cast<void>(written);
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
  createPrivateFolder(folder);
  const std::filesystem::path file = folder / kFileName;
  fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kPrivateFileMode);
  if (fd_ < 0) throw std::runtime_error(systemError("cannot open the lock file", file));
  if (!takeLock(fd_, patience)) {
    const bool held = errno == EWOULDBLOCK;
    std::string message = held ? "the data folder " + folder.string() + " is already in use by another Brivane process"
                               : systemError("cannot lock", file);
    if (held) {
      const std::string holder = holderOf(fd_);
      if (!holder.empty()) message += " (pid " + holder + ")";
      message += "; close it first";
    }
    close(fd_);
    if (held) throw DataFolderInUse(message);
    throw std::runtime_error(message);
  }
  writeHolder(fd_);
}

DataFolderLock::~DataFolderLock() { close(fd_); }

std::unique_ptr<DataFolderLock> lockDataFolder(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
  try {
    return std::make_unique<DataFolderLock>(folder, patience);
  } catch (const DataFolderInUse&) {
    throw;
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

}  // namespace brivane::host
