/*
 * Keeps the bytes received for an import in a uniquely named file inside a folder, and removes
 * that file when the owning object is destroyed. The constructor creates the folder, makes the
 * file with mkstemp and writes every byte. If the write falls short, it removes the file and
 * throws. The destructor removes the file and ignores any error. removeLeftoverImportFiles deletes
 * only regular files whose names fit the mkstemp pattern, so other files in the folder stay.
 */
#include "api/received_import_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace brivane::api {
namespace {

constexpr std::string_view kPrefix = ".import-";

// The names mkstemp makes of the pattern: the prefix and six letters or digits.
bool isReceivedFileName(const std::string& name) {
  // For example, ".import-a1B2c3" is 14 characters: the 8-character prefix plus six.
  if (!name.starts_with(kPrefix) || name.size() != kPrefix.size() + 6) return false;
  for (std::size_t i = kPrefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

ReceivedImportFile::ReceivedImportFile(const std::filesystem::path& folder, const std::string& bytes) {
  std::filesystem::create_directories(folder);
  std::string pattern = (folder / (std::string(kPrefix) + "XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("cannot keep the received file in " + folder.string());
  path_ = pattern;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  if (!written) {
    std::filesystem::remove(path_);
    throw std::runtime_error("cannot write the received file " + path_.string());
  }
}

ReceivedImportFile::~ReceivedImportFile() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void removeLeftoverImportFiles(const std::filesystem::path& folder) {
  std::error_code error;
  // The error_code overload makes a folder that cannot be opened give an empty loop instead of an
  // exception.
  for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
    std::error_code ignored;
    if (isReceivedFileName(file.path().filename().string()) && file.is_regular_file(ignored)) {
      std::filesystem::remove(file.path(), ignored);
    }
  }
}

}  // namespace brivane::api
