/*
 * Appends each picture to the end of one temporary file and hands back its offset and size. read()
 * later seeks back to that slot and fetches exactly those bytes.
 */
#include "import/converted_photo_spool.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace brivane::importing {
namespace {

[[noreturn]] void failed(const char* what) {
  throw std::runtime_error(std::string("the import's converted photos: ") + what + ": " + std::strerror(errno));
}

}  // namespace

ConvertedPhotoSpool::ConvertedPhotoSpool() : file_(std::tmpfile()) {
  if (!file_) failed("cannot create the temporary file");
}

ConvertedPhotoSpool::Slot ConvertedPhotoSpool::keep(std::string_view bytes) {
  // The seek to end_ is needed because a read between two keeps moves the file position, and C
  // requires a positioning call between a read and a write on one stream.
  if (fseeko(file_.get(), static_cast<off_t>(end_), SEEK_SET) != 0 ||
      std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
    failed("cannot write");
  }
  const Slot slot{end_, bytes.size()};
  end_ += bytes.size();
  return slot;
}

std::string ConvertedPhotoSpool::read(Slot slot) const {
  std::string bytes(static_cast<std::size_t>(slot.size), '\0');
  if (fseeko(file_.get(), static_cast<off_t>(slot.offset), SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
    failed("cannot read");
  }
  return bytes;
}

}  // namespace brivane::importing
