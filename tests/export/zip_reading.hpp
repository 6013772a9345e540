/*
 * Gives tests a libzip view of an archive: readArchive opens it read-only with consistency checks,
 * records each member's name, method, CRC, host system, external attributes and time, and reads
 * the member twice, once decompressed and once as stored. memberNames keeps only the names, for
 * order checks. Failures throw std::runtime_error.
 */
#pragma once
// Reads an archive back with libzip, a ZIP reader independent of the writer under test.
#include <zip.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace brivane::testing {

struct ReadMember {
  std::string name;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint8_t hostSystem = 0;
  std::uint32_t externalAttributes = 0;
  std::time_t modified = 0;  // libzip reads the DOS fields as local time
  std::string bytes;         // uncompressed
  std::string compressed;    // as stored
};

inline std::string readMemberBytes(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_uint64_t size) {
  zip_file_t* file = zip_fopen_index(archive, index, flags);
  if (file == nullptr) throw std::runtime_error(std::string("zip_fopen_index: ") + zip_strerror(archive));
  std::string bytes(size, '\0');
  // A size of 0 skips zip_fread, so empty members read back as an empty string.
  const zip_int64_t read = size == 0 ? 0 : zip_fread(file, bytes.data(), size);
  zip_fclose(file);
  // A negative result is a libzip error; any other count below size means the data was cut short.
  if (read < 0 || static_cast<zip_uint64_t>(read) != size) throw std::runtime_error("short read of a member");
  return bytes;
}

// Every member in archive order; ZIP_CHECKCONS makes libzip compare local and central headers.
inline std::vector<ReadMember> readArchive(const std::filesystem::path& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr) throw std::runtime_error("libzip cannot open " + path.string() + ": error " + std::to_string(error));
  std::vector<ReadMember> members;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0) throw std::runtime_error(zip_strerror(archive));
    ReadMember member;
    member.name = stat.name;
    member.method = stat.comp_method;
    member.crc = stat.crc;
    member.modified = stat.mtime;
    // Fills hostSystem and externalAttributes from the member's central directory record.
    zip_file_get_external_attributes(archive, index, 0, &member.hostSystem, &member.externalAttributes);
    member.bytes = readMemberBytes(archive, index, 0, stat.size);
    // ZIP_FL_COMPRESSED gives the bytes as stored, so tests can compare them with their own
    // DEFLATE output.
    member.compressed = readMemberBytes(archive, index, ZIP_FL_COMPRESSED, stat.comp_size);
    members.push_back(std::move(member));
  }
  zip_close(archive);
  return members;
}

inline std::vector<std::string> memberNames(const std::vector<ReadMember>& members) {
  std::vector<std::string> names;
  for (const auto& member : members) names.push_back(member.name);
  return names;
}

}  // namespace brivane::testing
