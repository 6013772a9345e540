#pragma once
// Writes a ZIP archive member by member straight to an open file, so that memory holds one
// member at a time whatever the archive weighs.
//
// The layout is fixed by the export format: folders stored with the MS-DOS directory attribute,
// files DEFLATE level 6, CRC-32 and sizes in the local headers (no data descriptors), MS-DOS as
// the host system, the UTF-8 flag (bit 11) together with the Info-ZIP Unicode Path field (0x7075)
// on every non-ASCII name, DOS times from the UTC clock, no comments. libzip cannot write bit 11
// and field 0x7075 together (it reserves 0x7075 for itself), hence this writer over zlib.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace brivane::exporting {

class ZipWriter {
 public:
  // file: open for writing at its start; it stays the caller's to close.
  explicit ZipWriter(std::FILE* file);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // name: the full path inside the archive, ending with "/".
  void addFolder(const std::string& name);
  // name: the full path inside the archive; bytes are compressed as they are written.
  void addFile(const std::string& name, std::string_view bytes);
  // Writes the central directory and the end record; nothing may be added afterwards.
  void finish();

 private:
  struct Member {
    std::string name;
    std::uint16_t method;
    std::uint16_t dosTime;
    std::uint16_t dosDate;
    std::uint32_t crc;
    std::uint32_t compressedSize;
    std::uint32_t size;
    std::uint32_t externalAttributes;
    std::uint32_t localHeaderOffset;
  };
  Member startMember(const std::string& name, std::uint16_t method, std::uint32_t externalAttributes);
  static std::string sharedFields(const Member& member, const std::string& extra);
  void writeLocalHeader(const Member& member);
  std::uint32_t deflateInto(std::string_view bytes);
  void patchLocalHeaderSizes(const Member& member);
  void writeCentralDirectory();
  std::uint64_t position() const;
  void write(const void* data, std::size_t size);

  std::FILE* file_;
  z_stream deflater_{};
  std::vector<unsigned char> outputBuffer_;
  std::vector<Member> members_;
  bool finished_ = false;
};

}  // namespace brivane::exporting
