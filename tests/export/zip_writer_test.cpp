/*
 * Tests ZipWriter, which writes members to an open FILE: folders stored with the directory
 * attribute, files as raw DEFLATE at level 6, a DOS host and DOS times, and the end records
 * written by finish. The archive is read back with libzip, and each file's stored data and CRC are
 * compared with zlib's own level-6 output and CRC-32. The write helper shows the order of calls:
 * open the file, construct the writer, add members, finish, let the writer go, then close the
 * file.
 */
#include "export/zip_writer.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "support/file_contents.hpp"
#include "support/temp_dir.hpp"
#include "support/scoped_time_zone.hpp"
#include "zip_reading.hpp"

namespace brivane::exporting {
namespace {

namespace fs = std::filesystem;
using testing::ReadMember;

// Raw DEFLATE at level 6, as any zlib user would make it: the reference for the members' data.
std::string deflateLevel6(const std::string& bytes) {
  z_stream stream{};
  // A negative window size asks zlib for raw DEFLATE with no zlib header or checksum, as ZIP
  // stores it.
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives room for the whole output, so a single Z_FINISH call completes.
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // Trimmed to the bytes actually produced.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string randomBytes(std::size_t size) {
  std::mt19937 generator(42);
  std::string bytes(size, '\0');
  // The fixed seed gives the same bytes on each run, and random data barely compresses, so the
  // member stays large.
  for (char& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

class ZipWriterTest : public ::testing::Test {
 protected:
  // libzip turns DOS fields into a time as local time: in UTC it gives back the UTC clock fields.
  testing::ScopedTimeZone zone_{"UTC"};
  testing::TempDir temp_;
  fs::path path_ = temp_.path() / "archive.zip";

  template <typename Fill>
  void write(Fill fill) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    {
      ZipWriter zip(file);
      fill(zip);
      // finish runs inside the block, so the writer is gone before the file is closed.
      zip.finish();
    }
    std::fclose(file);
  }
};

TEST_F(ZipWriterTest, WritesFoldersStoredAndFilesDeflatedAtLevelSix) {
  const std::string text = "---\ndate: \"vendredi 14 mars 2025 à 09:05\"\n---\n" + std::string(3000, 'x');
  const std::string picture = randomBytes(700 * 1024);  // bigger than the writer's chunks
  const auto before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  write([&](ZipWriter& zip) {
    zip.addFolder("journal-complet/");
    zip.addFolder("journal-complet/entrées/");
    zip.addFile("journal-complet/entrées/2025-03-14-été.md", text);
    zip.addFile("journal-complet/photos/a.webp", picture);
    zip.addFile("journal-complet/vide.txt", "");
  });
  const auto after = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());

  const std::vector<ReadMember> members = testing::readArchive(path_);
  EXPECT_EQ(testing::memberNames(members),
            (std::vector<std::string>{"journal-complet/", "journal-complet/entrées/", "journal-complet/entrées/2025-03-14-été.md",
                                      "journal-complet/photos/a.webp", "journal-complet/vide.txt"}));
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(members[i].method, ZIP_CM_STORE) << members[i].name;
    // 0x10 is the DOS directory attribute bit; files carry none.
    EXPECT_EQ(members[i].externalAttributes, 0x10u) << members[i].name;
    EXPECT_EQ(members[i].bytes, "");
  }
  const std::string contents[] = {text, picture, ""};
  for (std::size_t i = 2; i < members.size(); ++i) {
    EXPECT_EQ(members[i].method, ZIP_CM_DEFLATE) << members[i].name;
    EXPECT_EQ(members[i].externalAttributes, 0u) << members[i].name;
    EXPECT_EQ(members[i].bytes, contents[i - 2]) << members[i].name;
    EXPECT_EQ(members[i].compressed, deflateLevel6(contents[i - 2])) << members[i].name;
    // A starting value of 0 makes crc32 compute a fresh CRC-32 of the contents.
    EXPECT_EQ(members[i].crc, crc32(0, reinterpret_cast<const Bytef*>(contents[i - 2].data()), contents[i - 2].size()));
  }
  for (const ReadMember& member : members) {
    EXPECT_EQ(member.hostSystem, ZIP_OPSYS_DOS) << member.name;
    // DOS times keep even seconds only.
    EXPECT_GE(member.modified, before - 1 - before % 2) << member.name;
    EXPECT_LE(member.modified, after) << member.name;
  }
}

TEST_F(ZipWriterTest, AnEmptyArchiveIsJustTheEndRecord) {
  write([](ZipWriter&) {});
  // The end-of-central-directory signature followed by 18 zero bytes: no entries, a zero size and
  // offset, and no comment.
  EXPECT_EQ(testing::fileBytes(path_), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  EXPECT_TRUE(testing::readArchive(path_).empty());
}

TEST_F(ZipWriterTest, RefusesMisuse) {
  std::FILE* file = std::fopen(path_.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  {
    ZipWriter zip(file);
    EXPECT_THROW(zip.addFolder("sans-barre"), std::invalid_argument);
    zip.finish();
    // After finish, adding throws logic_error and so does a second finish; a folder name without a
    // trailing slash is refused earlier with invalid_argument.
    EXPECT_THROW(zip.addFile("tard.md", "x"), std::logic_error);
    EXPECT_THROW(zip.finish(), std::logic_error);
  }
  std::fclose(file);
}

}  // namespace
}  // namespace brivane::exporting
