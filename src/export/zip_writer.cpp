/*
 * Streams a ZIP archive into an open file. Each addFolder or addFile asks startMember for a Member
 * holding the current offset and time, then writes the local header. For a file, the bytes then go
 * through one reused raw DEFLATE stream, and the writer seeks back to store the compressed size in
 * that header. The Members pile up in members_ so that finish can build the central directory and
 * end record from them; after finish, any add throws std::logic_error. Offsets and sizes are
 * checked against 32 bits and the member count against 16 bits, with std::runtime_error beyond
 * either.
 */
#include "export/zip_writer.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace brivane::exporting {
namespace {

// Method codes in the headers: 0 keeps the bytes as they are, 8 is DEFLATE.
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr int kDeflateLevel = 6;
constexpr std::uint16_t kVersion20 = 20;  // version 2.0: folders and DEFLATE; high byte 0 = MS-DOS host
constexpr std::uint16_t kUtf8NameFlag = 1 << 11;
constexpr std::uint16_t kUnicodePathField = 0x7075;
// Bit 0x10 of the external attributes marks a directory for an MS-DOS host.
constexpr std::uint32_t kDosDirectory = 0x10;
// The end record counts members in 16 bits, so startMember refuses the 65,536th.
constexpr std::size_t kMaxMembers = 0xFFFF;
// Size of the output buffer and of the largest slice of input handed to deflate at once.
constexpr std::size_t kChunk = 256 * 1024;

// Little-endian fields, as the format stores them.
class Fields {
 public:
  // Low byte first: 0x0304 gives the bytes 04 03.
  Fields& u16(std::uint16_t v) {
    bytes_.push_back(static_cast<char>(v & 0xFF));
    bytes_.push_back(static_cast<char>(v >> 8));
    return *this;
  }
  // Low half first, so 0x04034b50 gives 50 4B 03 04.
  Fields& u32(std::uint32_t v) { return u16(static_cast<std::uint16_t>(v & 0xFFFF)).u16(static_cast<std::uint16_t>(v >> 16)); }
  Fields& text(std::string_view s) {
    bytes_.append(s);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

bool isAscii(std::string_view name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// crc32 takes a uInt length, so the bytes go in slices no longer than its maximum, the running
// value chained from slice to slice; an empty view gives crc32's starting value, 0.
std::uint32_t crcOf(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::size_t done = 0; done < bytes.size();) {
    const auto n = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, std::numeric_limits<uInt>::max()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + done), n);
    done += n;
  }
  return static_cast<std::uint32_t>(crc);
}

// The Info-ZIP Unicode Path field: version 1, the CRC-32 of the header's name, the UTF-8 name.
// Empty for ASCII names, which need neither it nor the UTF-8 flag.
std::string extraFieldFor(const std::string& name) {
  if (isAscii(name)) return {};
  Fields field;
  // The length counts the version byte, the 4-byte CRC and the name but not the 4 bytes of id and
  // length: a 6-byte name gives 11.
  field.u16(kUnicodePathField).u16(static_cast<std::uint16_t>(1 + 4 + name.size())).text("\x01").u32(crcOf(name)).text(name);
  return field.bytes();
}

// The DOS date and time of now, from the UTC clock fields, the seconds halved.
std::pair<std::uint16_t, std::uint16_t> dosNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  // Returned as {time, date}: time 0 and date 0x21, that is midnight on 1 January 1980.
  if (utc.tm_year < 80) return {0, (1 << 5) | 1};  // the format starts in 1980
  // Hour in bits 11-15, minute in 5-10, half-seconds in 0-4: 09:05:37 gives (9<<11)|(5<<5)|18 =
  // 18610, and 14 March 2025 gives (45<<9)|(3<<5)|14 = 23150.
  const auto time = static_cast<std::uint16_t>((utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2));
  const auto date = static_cast<std::uint16_t>(((utc.tm_year - 80) << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday);
  return {time, date};
}

std::uint32_t checked32(std::uint64_t value, const char* what) {
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    throw std::runtime_error(std::string("the archive is too large for the ZIP format: ") + what + " beyond 4 GiB");
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

// A negative window size makes zlib write raw DEFLATE, with no zlib header or trailer, which is
// what ZIP stores; the buffer is allocated once for every member.
ZipWriter::ZipWriter(std::FILE* file) : file_(file), outputBuffer_(kChunk) {
  if (deflateInit2(&deflater_, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("cannot start the DEFLATE compressor");
  }
}

ZipWriter::~ZipWriter() { deflateEnd(&deflater_); }

// A folder has no data after its header, so its CRC and sizes are all zero and need no patching.
void ZipWriter::addFolder(const std::string& name) {
  if (name.empty() || name.back() != '/') throw std::invalid_argument("a ZIP folder name ends with '/': " + name);
  Member member = startMember(name, kStored, kDosDirectory);
  member.crc = 0;
  member.compressedSize = 0;
  member.size = 0;
  writeLocalHeader(member);
  members_.push_back(std::move(member));
}

// The CRC and uncompressed size are known before anything is written; only the compressed size
// goes into the header afterwards.
void ZipWriter::addFile(const std::string& name, std::string_view bytes) {
  Member member = startMember(name, kDeflated, 0);
  member.crc = crcOf(bytes);
  member.size = checked32(bytes.size(), name.c_str());
  member.compressedSize = 0;  // known once compressed, then written back into the local header
  writeLocalHeader(member);
  member.compressedSize = deflateInto(bytes);
  patchLocalHeaderSizes(member);
  members_.push_back(std::move(member));
}

// The flush pushes out buffered writes, so a failure to write shows here; finished_ is set only
// once the directory is written and flushed.
void ZipWriter::finish() {
  if (finished_) throw std::logic_error("the ZIP archive is already finished");
  writeCentralDirectory();
  if (std::fflush(file_) != 0) throw std::runtime_error(std::string("cannot write the archive: ") + std::strerror(errno));
  finished_ = true;
}

// Nothing is written here: the offset is where the local header is about to begin, and the caller
// fills in the CRC and sizes.
ZipWriter::Member ZipWriter::startMember(const std::string& name, std::uint16_t method, std::uint32_t externalAttributes) {
  if (finished_) throw std::logic_error("the ZIP archive is already finished");
  if (members_.size() >= kMaxMembers) throw std::runtime_error("the archive is too large for the ZIP format: over 65,535 members");
  // Keeps the Unicode Path field (4 + 5 + name bytes) within its 16-bit length.
  if (name.size() > 0xFFFF - 5 - 4) throw std::runtime_error("ZIP member name too long: " + name);
  const auto [dosTime, dosDate] = dosNow();
  return Member{name, method, dosTime, dosDate, 0, 0, 0, externalAttributes, checked32(position(), "member offset")};
}

// The fields the local header and the central directory share, from the flags to the extra
// field's length.
std::string ZipWriter::sharedFields(const Member& member, const std::string& extra) {
  // 24 bytes; in a local header they follow the 4-byte signature and 2-byte version, which puts
  // the CRC at offset 14.
  Fields fields;
  // extraFieldFor returns an empty field only for ASCII names, so bit 11 is set exactly on
  // non-ASCII names.
  fields.u16(extra.empty() ? 0 : kUtf8NameFlag)
      .u16(member.method)
      .u16(member.dosTime)
      .u16(member.dosDate)
      .u32(member.crc)
      .u32(member.compressedSize)
      .u32(member.size)
      .u16(static_cast<std::uint16_t>(member.name.size()))
      .u16(static_cast<std::uint16_t>(extra.size()));
  return fields.bytes();
}

void ZipWriter::writeLocalHeader(const Member& member) {
  const std::string extra = extraFieldFor(member.name);
  Fields header;
  header.u32(0x04034b50).u16(kVersion20).text(sharedFields(member, extra)).text(member.name).text(extra);
  write(header.bytes().data(), header.bytes().size());
}

// deflateReset reuses the state allocated in the constructor. Input is handed over a slice at a
// time whenever deflate has taken all of the last one, and each pass empties the output buffer
// into the file. An empty input goes straight to Z_FINISH and still yields a short stream.
std::uint32_t ZipWriter::deflateInto(std::string_view bytes) {
  if (deflateReset(&deflater_) != Z_OK) throw std::runtime_error("cannot reset the DEFLATE compressor");
  std::uint64_t written = 0;
  std::size_t consumed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (deflater_.avail_in == 0 && consumed < bytes.size()) {
      const std::size_t n = std::min(bytes.size() - consumed, kChunk);
      deflater_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + consumed));
      deflater_.avail_in = static_cast<uInt>(n);
      consumed += n;
    }
    deflater_.next_out = outputBuffer_.data();
    deflater_.avail_out = static_cast<uInt>(outputBuffer_.size());
    // From the pass that hands over the last slice, Z_FINISH makes deflate drain everything,
    // returning Z_OK while output remains and Z_STREAM_END at the end; Z_BUF_ERROR only means no
    // progress was possible in that call.
    status = deflate(&deflater_, consumed == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      throw std::runtime_error("DEFLATE failed with status " + std::to_string(status));
    }
    const std::size_t produced = outputBuffer_.size() - deflater_.avail_out;
    write(outputBuffer_.data(), produced);
    written += produced;
  }
  // Counted in 64 bits so that checked32 sees an overflow rather than a wrapped value.
  return checked32(written, "compressed member size");
}

// Seeks to the CRC at offset 14 of the member's local header, writes the CRC and both sizes (12
// bytes), then returns to the end so that the next member is appended.
void ZipWriter::patchLocalHeaderSizes(const Member& member) {
  const std::uint64_t end = position();
  Fields sizes;
  sizes.u32(member.crc).u32(member.compressedSize).u32(member.size);
  if (fseeko(file_, static_cast<off_t>(member.localHeaderOffset + 14), SEEK_SET) != 0) {
    throw std::runtime_error(std::string("cannot seek in the archive: ") + std::strerror(errno));
  }
  write(sizes.bytes().data(), sizes.bytes().size());
  if (fseeko(file_, static_cast<off_t>(end), SEEK_SET) != 0) {
    throw std::runtime_error(std::string("cannot seek in the archive: ") + std::strerror(errno));
  }
}

// One central header per member in the order added, with the same shared fields as its local
// header plus the attributes and the local header's offset. The end record follows: disk numbers
// 0, the member count twice, the directory's size and start, and no comment.
void ZipWriter::writeCentralDirectory() {
  const std::uint32_t start = checked32(position(), "central directory offset");
  for (const Member& member : members_) {
    const std::string extra = extraFieldFor(member.name);
    Fields header;
    header.u32(0x02014b50)
        .u16(kVersion20)  // made by: MS-DOS host
        .u16(kVersion20)  // needed to extract
        .text(sharedFields(member, extra))
        .u16(0)  // comment length
        .u16(0)  // disk number
        .u16(0)  // internal attributes
        .u32(member.externalAttributes)
        .u32(member.localHeaderOffset)
        .text(member.name)
        .text(extra);
    write(header.bytes().data(), header.bytes().size());
  }
  const std::uint32_t size = checked32(position() - start, "central directory size");
  // Fits: startMember stops at 65,535 members.
  const auto count = static_cast<std::uint16_t>(members_.size());
  Fields end;
  end.u32(0x06054b50).u16(0).u16(0).u16(count).u16(count).u32(size).u32(start).u16(0);
  write(end.bytes().data(), end.bytes().size());
}

// ftello counts the bytes still in the stdio buffer too, so the offset is where the next write
// lands.
std::uint64_t ZipWriter::position() const {
  const off_t offset = ftello(file_);
  if (offset < 0) throw std::runtime_error(std::string("cannot tell the archive's size: ") + std::strerror(errno));
  return static_cast<std::uint64_t>(offset);
}

// A short write throws with errno's message; an empty write is skipped.
void ZipWriter::write(const void* data, std::size_t size) {
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) {
    throw std::runtime_error(std::string("cannot write the archive: ") + std::strerror(errno));
  }
}

}  // namespace brivane::exporting
