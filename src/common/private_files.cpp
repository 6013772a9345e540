#include "common/private_files.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace brivane {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

[[noreturn]] void failOn(const std::string& what, const std::filesystem::path& path) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

void keepCreatedFilesPrivate() { umask(077); }

void createPrivateFolder(const std::filesystem::path& folder) {
  // From the root down, so that each missing parent is made with the mode given here rather than
  // one the mask of whoever started the process allows.
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    if (mkdir(partial.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) failOn("cannot create the folder", partial);
  }
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) failOn("cannot read the folder", folder);
  if (!S_ISDIR(status.st_mode)) {
    errno = ENOTDIR;
    failOn("cannot use as a folder", folder);
  }
  if ((status.st_mode & 07777) != kPrivateFolderMode && chmod(folder.c_str(), kPrivateFolderMode) != 0) {
    failOn("cannot make the folder private", folder);
  }
}

}  // namespace brivane
