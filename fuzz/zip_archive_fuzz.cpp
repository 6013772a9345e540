// An archive as an import opens it, every member read back. The bytes live in a memory file so
// that long runs do not wear the disk.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_input.hpp"
#include "import/import_refused.hpp"
#include "import/zip_archive_reader.hpp"

namespace {

// Larger members are refused as the import refuses them; what is under it is actually inflated.
constexpr std::uint64_t kMaxMemberBytes = 1 << 20;

int archiveFile() {
  static const int file = memfd_create("archive.zip", 0);
  if (file < 0) brivane::fuzz::fault("no memory file for the archive");
  return file;
}

void replaceContents(int file, std::string_view bytes) {
  if (ftruncate(file, 0) != 0 || pwrite(file, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    brivane::fuzz::fault("the archive could not be written to its memory file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brivane::importing;
  const int file = archiveFile();
  replaceContents(file, brivane::fuzz::inputText(data, size));
  try {
    const ZipArchiveReader archive("/proc/self/fd/" + std::to_string(file));
    for (std::size_t i = 0; i < archive.members().size(); ++i) {
      const ZipArchiveReader::Member& member = archive.members()[i];
      if (archive.find(member.name) < 0) brivane::fuzz::fault("a listed member cannot be found by its name");
      try {
        if (archive.read(i, kMaxMemberBytes).size() != member.size) brivane::fuzz::fault("a member read is not its size");
      } catch (const ImportRefused&) {
      }
    }
  } catch (const ImportRefused&) {
  }
  return 0;
}
