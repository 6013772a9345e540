/*
 * Checks convertImage, which takes the bytes of a picture file and returns a WebP picture and a
 * WebP thumbnail, or throws a runtime_error whose message the page can show. Each test draws its
 * input with libvips (plain, noise or test_support pictures), encodes it in some format, converts
 * it, then decodes both outputs again with decodeWebp and measures their size, bands and mean
 * colours over chosen areas. SetUpTestSuite starts libvips once, before any test draws. The
 * refusal tests go through expectRefused, which only checks that the message holds the given
 * words.
 */
#include "support/colour_profiles.hpp"
#include "photos/convert_image.hpp"
#include "support/private_pictures.hpp"
#include "support/vips_blob_bytes.hpp"

#include <vips/vips8>

#include <cmath>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// libx265, which makes the HEIC test picture, keeps one buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }

namespace brivane::photos {
namespace {

using ::testing::HasSubstr;
using vips::VImage;

// Test pictures are drawn and encoded with libvips itself.
class ConvertImage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(VIPS_INIT("convert_image_test"), 0); }
};

// Every pixel takes the given colour, and the band count is its length: one value gives a grey
// image, three sRGB and four sRGB with alpha.
VImage plain(int width, int height, std::vector<double> colour) {
  return VImage::black(width, height)
      .new_from_image(colour)
      .copy(VImage::option()->set("interpretation", colour.size() >= 3 ? VIPS_INTERPRETATION_sRGB
                                                                      : VIPS_INTERPRETATION_B_W));
}

using test_support::blobBytes;

// Both encoders run with libvips' defaults, so the JPEG is lossy and colours come back only near
// the drawn ones.
std::string jpeg(const VImage& image) { return blobBytes(image.jpegsave_buffer()); }
std::string png(const VImage& image) { return blobBytes(image.pngsave_buffer()); }

struct Decoded {
  int width;
  int height;
  int bands;
  VImage image;
};

// A WebP file is a RIFF container whose bytes 8 to 11 read WEBP. copy_memory decodes all the
// pixels at once, so the returned image no longer reads from the string.
Decoded decodeWebp(const std::string& webp) {
  EXPECT_EQ(webp.substr(0, 4), "RIFF");
  EXPECT_EQ(webp.substr(8, 4), "WEBP");
  VImage image = VImage::new_from_buffer(webp, "").copy_memory();
  return {image.width(), image.height(), image.bands(), image};
}

// The mean of each band over a rectangle of the decoded image.
std::vector<double> meanColour(const VImage& image, int left, int top, int width, int height) {
  // area[band] is that band alone, so the vector holds one mean per band, alpha included when
  // there is one.
  VImage area = image.extract_area(left, top, width, height);
  std::vector<double> colour;
  for (int band = 0; band < area.bands(); ++band) colour.push_back(area[band].avg());
  return colour;
}

void expectColour(const std::vector<double>& actual, const std::vector<double>& expected) {
  // Only the expected bands are compared, which lets a three-value colour check an image that also
  // has alpha. The tolerance of 20 absorbs JPEG and WebP loss.
  ASSERT_GE(actual.size(), expected.size());
  for (size_t band = 0; band < expected.size(); ++band) EXPECT_NEAR(actual[band], expected[band], 20) << "band " << band;
}

struct SizeCase {
  int width, height;
  int pictureWidth, pictureHeight;
  int thumbnailWidth, thumbnailHeight;
};

TEST_F(ConvertImage, ShrinksToFitRoundingHalvesUpAndNeverEnlarges) {
  // The picture's longest side is held to 2400 and the thumbnail's to 300, with halves rounding
  // up. For example 866 × 3964 gives a picture 866 × 2400 / 3964 = 524.3, so 524 wide, and a
  // thumbnail 866 × 300 / 3964 = 65.5, so 66 wide. For 2261 × 1812, 1812 × 300 / 2261 = 240.4
  // gives 240.
  const SizeCase cases[] = {
      {4000, 3000, 2400, 1800, 300, 225},
      {3000, 4000, 1800, 2400, 225, 300},
      {2400, 1000, 2400, 1000, 300, 125},
      {200, 100, 200, 100, 200, 100},
      {301, 150, 301, 150, 300, 150},  // 149.5 pixels high rounds up
      {150, 301, 150, 301, 150, 300},
      {2261, 1812, 2261, 1812, 300, 240},  // libvips alone makes these 300 × 241 and 65 × 300
      {866, 3964, 524, 2400, 66, 300},
      {2401, 1, 2400, 1, 300, 1},  // a side never rounds down to nothing
      {4801, 2401, 2400, 1200, 300, 150},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "×" + std::to_string(c.height));
    const ConvertedImage converted = convertImage(jpeg(plain(c.width, c.height, {40, 120, 200})));
    const Decoded picture = decodeWebp(converted.picture);
    const Decoded thumbnail = decodeWebp(converted.thumbnail);
    EXPECT_EQ(picture.width, c.pictureWidth);
    EXPECT_EQ(picture.height, c.pictureHeight);
    EXPECT_EQ(thumbnail.width, c.thumbnailWidth);
    EXPECT_EQ(thumbnail.height, c.thumbnailHeight);
  }
}

TEST_F(ConvertImage, ReadsEveryCommonPictureFormat) {
  const VImage source = plain(640, 480, {200, 40, 40});
  struct FormatCase {
    const char* name;
    std::string file;
  };
  std::vector<FormatCase> formats = {
      {"JPEG", jpeg(source)},
      {"PNG", png(source)},
      {"GIF", blobBytes(source.gifsave_buffer())},
      {"WebP", blobBytes(source.webpsave_buffer())},
      {"TIFF", blobBytes(source.tiffsave_buffer())},
      {"grey JPEG", jpeg(plain(640, 480, {128}))},
      {"16-bit PNG", png((source.cast(VIPS_FORMAT_USHORT) * 257)
                             .cast(VIPS_FORMAT_USHORT)
                             .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16)))},
  };
  // The HEIF saver exists only in some libvips builds. When it is missing, AVIF is simply not
  // among the formats.
  if (vips_type_find("VipsOperation", "heifsave_buffer")) {
    try {
      formats.push_back({"AVIF", blobBytes(source.heifsave_buffer(
                                     VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_AV1)))});
    } catch (const vips::VError&) {
      // This libheif has no AV1 encoder; decoding is still tried where it can be.
    }
  }
  for (const FormatCase& format : formats) {
    SCOPED_TRACE(format.name);
    const Decoded thumbnail = decodeWebp(convertImage(format.file).thumbnail);
    // 640 × 480 fits a 300-pixel side as 300 × 225 in every format.
    EXPECT_EQ(thumbnail.width, 300);
    EXPECT_EQ(thumbnail.height, 225);
    // The grey JPEG is only checked for size, since the expected colour is the red source's.
    if (std::string(format.name) != "grey JPEG") expectColour(meanColour(thumbnail.image, 0, 0, 300, 225), {200, 40, 40});
  }
}

TEST_F(ConvertImage, TurnsAnExifRotatedJpegUpright) {
  // Stored on its side: red on the left, blue on the right, "turn 90° clockwise" in its EXIF.
  VImage stored = plain(200, 200, {220, 0, 0}).join(plain(200, 200, {0, 0, 220}), VIPS_DIRECTION_HORIZONTAL);
  // The pixels form a 400 × 200 image, red then blue. The orientation tag is saved into the JPEG's
  // EXIF.
  stored.set("orientation", 6);
  const ConvertedImage converted = convertImage(jpeg(stored));
  const Decoded picture = decodeWebp(converted.picture);
  const Decoded thumbnail = decodeWebp(converted.thumbnail);
  // Applied, the turn gives 200 × 400 with red above blue; the thumbnail keeps that shape at 150 ×
  // 300.
  EXPECT_EQ(picture.width, 200);
  EXPECT_EQ(picture.height, 400);
  EXPECT_EQ(thumbnail.width, 150);
  EXPECT_EQ(thumbnail.height, 300);
  for (const Decoded* upright : {&picture, &thumbnail}) {
    const int half = upright->height / 2;
    // Each half is measured over its middle 80 %, leaving a tenth at either end. With half = 200
    // that means rows 20 to 179, which stays clear of the border where the two colours blur.
    expectColour(meanColour(upright->image, 0, half / 10, upright->width, half * 8 / 10), {220, 0, 0});
    expectColour(meanColour(upright->image, 0, half + half / 10, upright->width, half * 8 / 10), {0, 0, 220});
    // The orientation is applied, not copied: nothing turns the picture a second time.
    if (upright->image.get_typeof("orientation") != 0) {
      EXPECT_EQ(upright->image.get_int("orientation"), 1);
    }
  }
}

TEST_F(ConvertImage, KeepsTransparency) {
  // Opaque green on the left half, fully transparent on the right.
  const VImage rgba = plain(200, 300, {0, 200, 0, 255}).join(plain(200, 300, {0, 0, 0, 0}), VIPS_DIRECTION_HORIZONTAL);
  const Decoded thumbnail = decodeWebp(convertImage(png(rgba)).thumbnail);
  // Alpha must survive as a fourth band. Band 3 is sampled well inside the opaque half (x 10 to
  // 109 of 150) and well inside the transparent half (x 170 to 269).
  ASSERT_EQ(thumbnail.bands, 4);
  EXPECT_NEAR(meanColour(thumbnail.image, 10, 10, 100, 200)[3], 255, 2);
  EXPECT_NEAR(meanColour(thumbnail.image, 170, 10, 100, 200)[3], 0, 2);
}

TEST_F(ConvertImage, TakesTheFirstFrameOfAnAnimatedGif) {
  VImage frames = plain(320, 240, {230, 230, 0}).join(plain(320, 240, {0, 0, 230}), VIPS_DIRECTION_VERTICAL);
  // page-height 240 splits the 480-row image into two frames, and delay gives each frame its time,
  // so gifsave writes an animation.
  frames.set("page-height", 240);
  frames.set("delay", std::vector<int>{100, 100});
  const std::string gif = blobBytes(frames.gifsave_buffer());
  // Reading with n = -1 loads every page, so a height of 480 shows that the GIF really holds both
  // frames before the conversion is judged.
  ASSERT_EQ(VImage::new_from_buffer(gif, "", VImage::option()->set("n", -1)).height(), 480);  // really two frames
  const Decoded picture = decodeWebp(convertImage(gif).picture);
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 240);
  expectColour(meanColour(picture.image, 0, 0, 320, 240), {230, 230, 0});
}

// libheif writes HEIC only where it was built with an HEVC encoder.
std::optional<std::string> heic(const VImage& image) {
  // Returns nullopt both when libvips has no HEIF saver and when saving with HEVC throws.
  if (!vips_type_find("VipsOperation", "heifsave_buffer")) return std::nullopt;
  try {
    return blobBytes(image.heifsave_buffer(VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)));
  } catch (const vips::VError&) {
    return std::nullopt;
  }
}

TEST_F(ConvertImage, KeepsNothingButThePixelsOfAPictureThatSaysWhereAndByWhomItWasTaken) {
  const VImage photo = test_support::photoWithPosition();
  struct Source {
    const char* name;
    std::string file;
    bool withXmp;  // libvips writes no XMP into HEIC
  };
  std::vector<Source> sources = {
      {"JPEG", blobBytes(photo.jpegsave_buffer()), true},
      {"WebP", blobBytes(photo.webpsave_buffer()), true},
      {"PNG", png(photo), true},
  };
  if (const auto file = heic(photo)) {
    sources.push_back({"HEIC", *file, false});
  } else {
    std::cout << "[ NOTE ] libheif here writes no HEIC: the HEIC case is left out\n";
  }
  for (const Source& source : sources) {
    SCOPED_TRACE(source.name);
    const VImage read = VImage::new_from_buffer(source.file, "");
    // These assertions check that the source really carries metadata, so that clean outputs prove
    // removal rather than an input that had none.
    ASSERT_NE(read.get_typeof(VIPS_META_EXIF_NAME), 0u) << "the source carries its EXIF";
    if (source.withXmp) {
      ASSERT_NE(read.get_typeof(VIPS_META_XMP_NAME), 0u) << "the source carries its XMP";
    }
    const ConvertedImage converted = convertImage(source.file);
    test_support::expectOnlyPixels(converted.picture);
    test_support::expectOnlyPixels(converted.thumbnail);
  }
}

TEST_F(ConvertImage, TurnsAWideGamutPictureIntoSrgbAndKeepsNoProfile) {
  struct GamutCase {
    const char* name;
    std::string profile;
    bool png;
  };
  const GamutCase cases[] = {{"Display P3 JPEG", test_support::displayP3Profile(), false},
                             {"Adobe RGB PNG", test_support::adobeRgbProfile(), true}};
  const std::vector<unsigned char> values = {200, 90, 50};
  for (const GamutCase& c : cases) {
    SCOPED_TRACE(c.name);
    VImage image = plain(400, 300, {200, 90, 50});
    test_support::setBlob(image, VIPS_META_ICC_NAME, c.profile);
    // Quality 95 keeps JPEG loss small next to the shift the profile causes.
    const std::string file = c.png ? png(image) : blobBytes(image.jpegsave_buffer(VImage::option()->set("Q", 95)));
    // expected is what test_support::inSrgb gives for the drawn values under this profile.
    const std::vector<double> expected = test_support::inSrgb(c.profile, values);
    double moved = 0;
    for (int band = 0; band < 3; ++band) moved = std::max(moved, std::abs(expected[band] - values[band]));
    // The colour must move by more than 12 on some band, because the tolerance below is 4. A
    // picture whose profile was dropped unconverted would then fail instead of passing by chance.
    ASSERT_GT(moved, 12) << "the profile changes the colour enough to tell a conversion from none";

    const ConvertedImage converted = convertImage(file);
    for (const std::string* webp : {&converted.picture, &converted.thumbnail}) {
      test_support::expectOnlyPixels(*webp);
      const Decoded decoded = decodeWebp(*webp);
      const std::vector<double> colour = meanColour(decoded.image, 0, 0, decoded.width, decoded.height);
      for (int band = 0; band < 3; ++band) EXPECT_NEAR(colour[band], expected[band], 4) << "band " << band;
    }
  }
}

void expectRefused(const std::string& file, const std::string& message) {
  try {
    // A conversion that returns is a failure. Only runtime_error is caught, so any other exception
    // escapes and gtest reports the test as failing.
    convertImage(file);
    ADD_FAILURE() << "converted";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr(message));
  }
}

TEST_F(ConvertImage, RefusesFilesThatAreNotPicturesItReadsWithAClearMessage) {
  // Plain text, empty input, SVG and PDF all end in the same refusal message.
  expectRefused("Liste des courses : pain, lait, œufs.\n", "n’est pas une image que Brivane sait lire");
  expectRefused("", "n’est pas une image que Brivane sait lire");
  // SVG and PDF go through loaders libvips does not trust with outside files.
  expectRefused(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)",
                "n’est pas une image que Brivane sait lire");
  expectRefused("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n",
                "n’est pas une image que Brivane sait lire");
}

TEST_F(ConvertImage, RefusesADamagedOrCutOffPicture) {
  // Noise, so that the compressed data is long and cut in the middle of the scan.
  const VImage noise = VImage::gaussnoise(800, 600)
                           .bandjoin({VImage::gaussnoise(800, 600), VImage::gaussnoise(800, 600)})
                           .cast(VIPS_FORMAT_UCHAR)
                           .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  const std::string whole = jpeg(noise);
  // Cutting each file at half its length leaves a valid header and truncated data, which must be
  // reported as a damaged picture.
  expectRefused(whole.substr(0, whole.size() / 2), "endommagée");
  const std::string wholePng = png(noise);
  expectRefused(wholePng.substr(0, wholePng.size() / 2), "endommagée");
}

// A JPEG whose frame header announces width × height while its data is that of a tiny picture:
// what a decompression bomb looks like before it is decoded.
std::string jpegAnnouncing(int width, int height) {
  std::string file = jpeg(plain(16, 16, {10, 10, 10}));
  // The search starts at 2 to step past the FF D8 start marker. FF C0 is the baseline frame
  // marker; after it come a two-byte length and a one-byte precision, so offsets 5–6 hold the
  // height and 7–8 the width, both big-endian. Values up to 65535 fit.
  const size_t frame = file.find("\xFF\xC0", 2);
  EXPECT_NE(frame, std::string::npos);
  file[frame + 5] = static_cast<char>(height >> 8);
  file[frame + 6] = static_cast<char>(height & 0xFF);
  file[frame + 7] = static_cast<char>(width >> 8);
  file[frame + 8] = static_cast<char>(width & 0xFF);
  return file;
}

TEST_F(ConvertImage, RefusesADecompressionBombBeforeDecodingIt) {
  // 60000 × 60000 is 3.6 billion pixels, and the message must name the announced size. 65000 ×
  // 4000 is 260 million, just over the 250 million the message states, although each side alone is
  // ordinary.
  expectRefused(jpegAnnouncing(60000, 60000), "trop grande (60000 × 60000 pixels)");
  expectRefused(jpegAnnouncing(65000, 4000), "au plus 250 millions de pixels");
}

}  // namespace
}  // namespace brivane::photos
