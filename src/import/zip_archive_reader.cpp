/*
 * Opens a ZIP file with libzip and lists its members only after checking the file's size, the
 * member count, every name and the total declared expansion against the import limits, throwing
 * ImportRefused with a user text on any failure. find looks a member up by exact name; read
 * gathers a member into a string through stream, which decompresses in 64 KiB chunks and bounds
 * both the declared and the actual size. The libzip handle stays open for the reader's lifetime,
 * so every read goes back to the file.
 */
#include "import/zip_archive_reader.hpp"

#include <zip.h>

#include <algorithm>
#include <memory>

#include "common/user_texts.hpp"
#include "import/import_limits.hpp"
#include "import/import_refused.hpp"

namespace brivane::importing {
namespace {

// Accepts a letter of either case followed by a colon, as in "C:notes" or "d:/x"; the size test
// keeps a one-character name such as "C" from reading past its end.
bool hasDriveLetter(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
}

}  // namespace

// Each "/"-separated segment is checked in turn: "notes/a.md" and "notes/" pass, while "a//b",
// "./a" and "a/../b" are refused.
bool isSafeMemberName(const std::string& name) {
  if (name.empty() || name.front() == '/' || hasDriveLetter(name)) return false;
  for (const char c : name) {
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string segment = name.substr(start, end - start);
    if (segment == "." || segment == "..") return false;
    // An empty segment is only allowed as the end of a folder's name ("notes/").
    if (segment.empty() && end != name.size()) return false;
    // After the last segment start becomes size + 1, which ends the loop; a name ending in "/"
    // gets one extra pass with an empty segment at start == size.
    start = end + 1;
  }
  return true;
}

ZipArchiveReader::ZipArchiveReader(const std::filesystem::path& file) {
  std::error_code error;
  const auto fileSize = std::filesystem::file_size(file, error);
  if (error) throw ImportRefused(texts::importing::unreadable(error.message()));
  if (fileSize > kMaxArchiveBytes) throw ImportRefused(texts::importing::kTooLarge);

  int code = 0;
  // ZIP_CHECKCONS has libzip check the archive's consistency on opening; libzip's error code is
  // not passed on, and every failure here gives the same damaged-archive text.
  archive_.reset(zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!archive_) throw ImportRefused(texts::importing::kDamagedArchive);
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  if (count < 0) throw ImportRefused(texts::importing::kDamagedArchive);
  if (static_cast<std::uint64_t>(count) > kMaxMembers) throw ImportRefused(texts::importing::kTooManyMembers);
  std::uint64_t expanded = 0;
  members_.reserve(static_cast<std::size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
        !(stat.valid & ZIP_STAT_SIZE)) {
      throw ImportRefused(texts::importing::kDamagedArchive);
    }
    std::string name = stat.name;
    if (!isSafeMemberName(name)) throw ImportRefused(texts::importing::pathLeavesArchive(name));
    expanded += stat.size;
    // The per-member test also catches a size so large that the running sum wraps around and looks
    // small again.
    if (stat.size > kMaxExpandedBytes || expanded > kMaxExpandedBytes) {
      throw ImportRefused(texts::importing::kExpandsTooMuch);
    }
    members_.push_back({std::move(name), stat.size});
  }
}

void ZipArchiveReader::Discard::operator()(zip* archive) const { zip_discard(archive); }

std::int64_t ZipArchiveReader::find(const std::string& name) const {
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (members_[i].name == name) return static_cast<std::int64_t>(i);
  }
  return -1;
}

std::string ZipArchiveReader::read(std::size_t index, std::uint64_t maxBytes) const {
  std::string bytes;
  // Reserving at most maxBytes keeps a false declared size from allocating memory before stream
  // refuses the member.
  bytes.reserve(static_cast<std::size_t>(std::min(members_.at(index).size, maxBytes)));
  stream(index, maxBytes, [&bytes](std::string_view chunk) { bytes.append(chunk); });
  return bytes;
}

void ZipArchiveReader::stream(std::size_t index, std::uint64_t maxBytes,
                              const std::function<void(std::string_view)>& visit) const {
  if (members_.at(index).size > maxBytes) throw ImportRefused(texts::importing::kExpandsTooMuch);
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive_.get(), index, 0), &zip_fclose);
  if (!file) throw ImportRefused(texts::importing::kDamagedArchive);
  std::uint64_t total = 0;
  char chunk[64 * 1024];
  for (;;) {
    const zip_int64_t count = zip_fread(file.get(), chunk, sizeof chunk);
    if (count < 0) throw ImportRefused(texts::importing::kDamagedArchive);  // a bad CRC or damaged compressed data
    if (count == 0) break;
    total += static_cast<std::uint64_t>(count);
    // The declared size may lie: what the member actually expands to is bounded too.
    if (total > maxBytes) throw ImportRefused(texts::importing::kExpandsTooMuch);
    visit(std::string_view(chunk, static_cast<std::size_t>(count)));
  }
  // A member that expands to fewer bytes than it declares is refused as well, so a cut-off member
  // cannot pass as whole.
  if (total != members_[index].size) throw ImportRefused(texts::importing::kDamagedArchive);
}

}  // namespace brivane::importing
