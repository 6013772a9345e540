// The complete archive's pictures are taken in as an added photo is: decoded, checked, shrunk and
// stripped of what they say about their owner. A file that is no picture, or a bomb, refuses the
// import by its name and leaves the journal as it was.
#include <gtest/gtest.h>

#include <vips/vips8>

#include <cctype>
#include <functional>
#include <random>

#include "export/export_document.hpp"
#include "import/import_limits.hpp"
#include "import/import_refused.hpp"
#include "import_test_support.hpp"
#include "support/private_pictures.hpp"

namespace brivane::importing {
namespace {

namespace fs = std::filesystem;
using vips::VImage;

constexpr const char* kEntryId = "a0000000-0000-4000-8000-000000000001";
constexpr const char* kPhotoId = "7b0d4e55-0000-4000-8000-000000000002";
const std::string kPhotoFile = "2025-03-14-balade-au-port-7b0d4e55.webp";

// A complete archive of one entry listing one photo; its photo files hold these bytes (the first
// is the listed photo's, the others are named as the export names a second photo of that prefix).
void writeCompleteArchive(const fs::path& file, const std::vector<std::string>& pictures) {
  store::Entry entry;
  entry.id = kEntryId;
  entry.title = "Balade au port";
  entry.dateCreated = entry.dateModified = testing::kFriday0905Paris;
  entry.photoIds = {kPhotoId};
  std::vector<std::pair<std::string, std::string>> members = {
      {"journal-complet/", ""},
      {"journal-complet/entrées/", ""},
      {"journal-complet/photos/", ""},
      {"journal-complet/données.json", exporting::exportDocument({{entry}, {}, {}}, testing::kFriday0905Paris)}};
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const std::string suffix = i == 0 ? "" : "-" + std::to_string(i + 1);
    members.push_back({"journal-complet/photos/2025-03-14-balade-au-port-7b0d4e55" + suffix + ".webp", pictures[i]});
  }
  members.push_back({"journal-complet/entrées/2025-03-14-balade-au-port.md", "---\n"});
  testing::writeArchive(file, members);
}

std::string randomBytes(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A lossless WebP whose header announces 16383 × 16383 pixels (268 million) over the data of a
// tiny picture: it would be its own thumbnail if it were stored as it comes.
std::string webpAnnouncingItsLargestSize() {
  const VImage tiny = VImage::black(16, 16).new_from_image({10, 20, 30}).copy(
      VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  const std::string saved = test_support::blobBytes(tiny.webpsave_buffer(VImage::option()->set("lossless", true)));
  // The image chunk alone, in a container of its own: libvips may add metadata chunks around it.
  const std::size_t chunk = saved.find("VP8L");
  EXPECT_NE(chunk, std::string::npos);
  const auto byteAt = [&saved](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(saved[i])); };
  const std::uint32_t chunkSize = byteAt(chunk + 4) | byteAt(chunk + 5) << 8 | byteAt(chunk + 6) << 16 | byteAt(chunk + 7) << 24;
  const std::string image = saved.substr(chunk, 8 + chunkSize + chunkSize % 2);
  std::string webp = "RIFF";
  for (int i = 0; i < 4; ++i) webp += static_cast<char>((image.size() + 4) >> (8 * i));
  webp += "WEBP" + image;
  EXPECT_EQ(static_cast<unsigned char>(webp[20]), 0x2F);
  std::uint32_t header = 0;
  for (int i = 0; i < 4; ++i) header |= static_cast<std::uint32_t>(static_cast<unsigned char>(webp[21 + i])) << (8 * i);
  header = (header & 0xF0000000u) | 16382u | (16382u << 14);  // each side is stored minus one
  for (int i = 0; i < 4; ++i) webp[21 + i] = static_cast<char>(header >> (8 * i));
  return webp;
}

struct ArchivePhotoCase {
  const char* what;
  std::function<std::vector<std::string>()> pictures;
  const char* refusal;  // a part of the French reason; none: the picture is taken in
};

const ArchivePhotoCase kArchivePhotoCases[] = {
    {"a JPEG with its position and owner, named as a WebP",
     [] { return std::vector<std::string>{test_support::blobBytes(test_support::photoWithPosition().jpegsave_buffer())}; },
     nullptr},
    {"random bytes", [] { return std::vector<std::string>{randomBytes(200'000)}; },
     "n’est pas une image que Brivane sait lire"},
    {"an SVG",
     [] {
       return std::vector<std::string>{R"(<svg xmlns="http://www.w3.org/2000/svg" width="4000" height="4000">)"
                                       R"(<image href="https://example.org/pixel.png" width="1" height="1"/></svg>)"};
     },
     "n’est pas une image que Brivane sait lire"},
    {"a WebP announcing 16383 by 16383 pixels", [] { return std::vector<std::string>{webpAnnouncingItsLargestSize()}; },
     "trop grande (16383 × 16383 pixels)"},
    {"runs of zeros as large as a photo may be",
     [] { return std::vector<std::string>(2, std::string(kMaxPhotoBytes, '\0')); },
     "n’est pas une image que Brivane sait lire"},
};

class ImportPhotoConversionTest : public testing::ImportTest, public ::testing::WithParamInterface<ArchivePhotoCase> {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(VIPS_INIT("import_photo_conversion_test"), 0); }

  std::uintmax_t databaseBytes() {
    std::uintmax_t total = 0;
    for (const auto& file : fs::directory_iterator(targetFile_.parent_path())) total += file.file_size();
    return total;
  }
};

TEST_P(ImportPhotoConversionTest, TakesInOnlyWhatTheConversionOfAnAddedPhotoTakes) {
  const fs::path archive = temp_.path() / "journal-complet.zip";
  writeCompleteArchive(archive, GetParam().pictures());
  const auto before = targetSnapshot();
  const std::uintmax_t bytesBefore = databaseBytes();

  if (GetParam().refusal) {
    try {
      importInto(target_, archive);
      ADD_FAILURE() << "imported";
    } catch (const ImportRefused& refused) {
      const std::string message = refused.what();
      EXPECT_NE(message.find("La photo « " + kPhotoFile + " » de l’archive est refusée"), std::string::npos) << message;
      EXPECT_NE(message.find(GetParam().refusal), std::string::npos) << message;
      EXPECT_NE(message.find("rien n’a été importé"), std::string::npos) << message;
    }
    EXPECT_EQ(targetSnapshot(), before);
    EXPECT_LT(databaseBytes(), bytesBefore + (1 << 20));
    return;
  }
  EXPECT_EQ(importInto(target_, archive).photos, (store::ImportCounts{1, 0, 0}));
  const std::optional<store::Photo> photo = target_.getPhoto(kPhotoId, true);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->entryId, kEntryId);
  // A document without photo records: the file's name, and the time of the import.
  EXPECT_EQ(photo->filename, kPhotoFile);
  EXPECT_EQ(photo->addedAt, testing::kImportTime);
  EXPECT_EQ(photo->size, static_cast<std::int64_t>(photo->blob.size()));
  test_support::expectOnlyPixels(photo->blob);
  test_support::expectOnlyPixels(photo->thumbnailBlob);
  const VImage picture = VImage::new_from_buffer(photo->blob, "");
  const VImage thumbnail = VImage::new_from_buffer(photo->thumbnailBlob, "");
  EXPECT_EQ(picture.width(), 640);
  EXPECT_EQ(picture.height(), 480);
  EXPECT_EQ(thumbnail.width(), 300);
  EXPECT_EQ(thumbnail.height(), 225);
}

INSTANTIATE_TEST_SUITE_P(ArchivePhotos, ImportPhotoConversionTest, ::testing::ValuesIn(kArchivePhotoCases),
                         [](const auto& info) {
                           std::string name;
                           for (const char c : std::string(info.param.what)) {
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace brivane::importing
