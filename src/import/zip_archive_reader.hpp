#pragma once
// Reads an archive member by member with libzip, straight from the file, holding one member in
// memory at a time. Opening checks the archive's structure and every member: a damaged or
// truncated archive, a name that would lead out of the archive, or members that would expand
// beyond the import's limits refuse the whole archive before anything is read.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

struct zip;

namespace brivane::importing {

class ZipArchiveReader {
 public:
  struct Member {
    std::string name;  // UTF-8, "/" between folders; folders end with "/"
    std::uint64_t size = 0;
  };

  // Throws ImportRefused.
  explicit ZipArchiveReader(const std::filesystem::path& file);

  // In the archive's order (the central directory's).
  const std::vector<Member>& members() const { return members_; }
  // The index of the member with this name; -1 when none.
  std::int64_t find(const std::string& name) const;
  // The member's bytes, checked against its CRC; refuses a member larger than maxBytes (as
  // declared, or as it actually expands) or one that cannot be read.
  std::string read(std::size_t index, std::uint64_t maxBytes) const;
  // The same checks, handing the bytes to visit piece by piece: a member of any size is checked
  // with little memory.
  void stream(std::size_t index, std::uint64_t maxBytes, const std::function<void(std::string_view)>& visit) const;

 private:
  struct Discard {
    void operator()(zip* archive) const;
  };
  std::unique_ptr<zip, Discard> archive_;
  std::vector<Member> members_;
};

// True for a name that stays inside the archive: relative, no "." or ".." segment, no
// backslash, no control character, no drive letter.
bool isSafeMemberName(const std::string& name);

}  // namespace brivane::importing
