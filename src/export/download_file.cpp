/*
 * Saves a download under a hidden temporary name and moves it into the folder only once it is
 * complete. The constructor creates the folder and claims a fresh ".name.xxxxxxxx.part" file. The
 * caller then writes through stream(). commit() flushes, syncs and closes it, then tries the names
 * from numberedFileName for n = 1, 2, 3… until renameIfFree takes one. stream_ doubles as the
 * state: while it is non-null the temporary file still belongs to the object, and the destructor
 * closes and removes it.
 */
#include "export/download_file.hpp"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>

#include "common/private_files.hpp"

namespace brivane::exporting {
namespace {

std::runtime_error systemError(const std::string& what, const std::filesystem::path& path) {
  return std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

std::string randomSuffix() {
  std::random_device random;
  const char* digits = "0123456789abcdef";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += digits[random() % 16];
  return suffix;
}

// Renames without ever replacing an existing file; false when the name is taken.
bool renameIfFree(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  // EINVAL or ENOSYS means renameat2 or its flag is unsupported here, so the next method is tried;
  // any other error is a real failure.
  if (errno != EINVAL && errno != ENOSYS) throw systemError("cannot rename the download to", to);
  // A file system without RENAME_NOREPLACE: a hard link fails on a taken name just the same.
  if (link(from.c_str(), to.c_str()) == 0) {
    // The download now has both names; removing the temporary one leaves only the final name.
    unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EPERM && errno != ENOTSUP) throw systemError("cannot link the download to", to);
  // Neither (some removable media): check, then rename.
  if (std::filesystem::exists(to)) return false;
  if (std::rename(from.c_str(), to.c_str()) != 0) throw systemError("cannot rename the download to", to);
  return true;
}

}  // namespace

std::filesystem::path userDownloadDir() {
  if (const gchar* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return dir;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

std::string numberedFileName(const std::string& fileName, int n) {
  if (n <= 1) return fileName;
  const auto dot = fileName.rfind('.');
  const std::string number = " (" + std::to_string(n) + ")";
  // A name without a dot, or whose only dot leads it, takes the number at its end: "notes" with n
  // = 3 gives "notes (3)".
  if (dot == std::string::npos || dot == 0) return fileName + number;
  return fileName.substr(0, dot) + number + fileName.substr(dot);
}

DownloadFile::DownloadFile(std::filesystem::path folder, std::string fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)) {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) throw std::runtime_error("cannot create the download folder " + folder_.string() + ": " + error.message());
  int fd = -1;
  // O_EXCL makes open fail with EEXIST when the random name is taken; the loop then draws another
  // suffix, while any other error ends construction.
  while (fd < 0) {
    temporaryPath_ = folder_ / ("." + fileName_ + "." + randomSuffix() + ".part");
    fd = open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0 && errno != EEXIST) throw systemError("cannot create", temporaryPath_);
  }
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    close(fd);
    // The constructor is failing, so the destructor will not run: the descriptor is closed and the
    // file removed here.
    unlink(temporaryPath_.c_str());
    throw systemError("cannot open", temporaryPath_);
  }
  static constexpr std::size_t kBuffer = 1 << 20;
  std::setvbuf(stream_, nullptr, _IOFBF, kBuffer);
}

DownloadFile::~DownloadFile() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    unlink(temporaryPath_.c_str());
  }
}

std::string DownloadFile::commit() {
  // fsync puts the data on disk before the rename shows the file under its final name; on failure
  // stream_ stays set, so the destructor closes and removes the temporary file.
  if (std::fflush(stream_) != 0 || fsync(fileno(stream_)) != 0) throw systemError("cannot write", temporaryPath_);
  const int closed = std::fclose(stream_);
  // Cleared before the result is checked, because fclose releases the stream even when it fails
  // and the destructor must not close it again.
  stream_ = nullptr;
  if (closed != 0) {
    unlink(temporaryPath_.c_str());
    throw systemError("cannot write", temporaryPath_);
  }
  try {
    for (int n = 1;; ++n) {
      const std::string name = numberedFileName(fileName_, n);
      if (renameIfFree(temporaryPath_, folder_ / name)) return name;
    }
  } catch (...) {
    unlink(temporaryPath_.c_str());
    throw;
  }
}

}  // namespace brivane::exporting
