#pragma once
// Pictures carrying what a camera or a phone writes about their owner (position, camera, author,
// time), made at test time, and an independent look at a WebP file's chunks to check that none of
// it survives.
#include <gtest/gtest.h>

#include <vips/vips8>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/vips_blob_bytes.hpp"

namespace brivane::test_support {

// Texts of the metadata below: none may be found in a converted picture.
inline const std::vector<std::string> kPrivateMarkers = {"BrivaneTestCam", "Jeanne Dupont", "2024:07:14 09:30:00",
                                                         "GPSLatitude", "xmpmeta"};

// A little-endian TIFF structure as EXIF holds it: IFD0 with the camera, the author and the time,
// pointing to a GPS IFD with the latitude 48° 51' 24.11" N.
inline std::string exifWithPosition() {
  std::string tiff;
  const auto u16 = [&tiff](std::uint16_t v) { tiff += static_cast<char>(v & 0xFF), tiff += static_cast<char>(v >> 8); };
  const auto u32 = [&](std::uint32_t v) { u16(static_cast<std::uint16_t>(v & 0xFFFF)), u16(static_cast<std::uint16_t>(v >> 16)); };
  const std::string make = std::string("BrivaneTestCam") + '\0';
  const std::string artist = std::string("Jeanne Dupont") + '\0';
  const std::string taken = std::string("2024:07:14 09:30:00") + '\0';
  constexpr std::uint32_t ifd0 = 8, ifd0Entries = 4;
  constexpr std::uint32_t ifd0Data = ifd0 + 2 + ifd0Entries * 12 + 4;
  const std::uint32_t makeAt = ifd0Data;
  const std::uint32_t artistAt = makeAt + static_cast<std::uint32_t>(make.size());
  const std::uint32_t takenAt = artistAt + static_cast<std::uint32_t>(artist.size());
  std::uint32_t gpsIfd = takenAt + static_cast<std::uint32_t>(taken.size());
  gpsIfd += gpsIfd % 2;
  const std::uint32_t latitudeAt = gpsIfd + 2 + 2 * 12 + 4;

  tiff += "II";
  u16(42);
  u32(ifd0);
  u16(ifd0Entries);
  const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    u16(tag), u16(type), u32(count), u32(value);
  };
  entry(0x010F, 2, static_cast<std::uint32_t>(make.size()), makeAt);      // Make
  entry(0x013B, 2, static_cast<std::uint32_t>(artist.size()), artistAt);  // Artist
  entry(0x0132, 2, static_cast<std::uint32_t>(taken.size()), takenAt);    // DateTime
  entry(0x8825, 4, 1, gpsIfd);                                            // GPS IFD
  u32(0);
  tiff += make + artist + taken;
  if (tiff.size() % 2) tiff += '\0';
  u16(2);
  entry(0x0001, 2, 2, 'N');  // GPSLatitudeRef, "N\0" in place
  entry(0x0002, 5, 3, latitudeAt);
  u32(0);
  for (const std::uint32_t part : {48u, 1u, 51u, 1u, 2411u, 100u}) u32(part);
  return std::string("Exif\0\0", 6) + tiff;
}

inline const std::string kXmpWithPosition =
    R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?><x:xmpmeta xmlns:x="adobe:ns:meta/">)"
    R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description rdf:about="")"
    R"( xmlns:exif="http://ns.adobe.com/exif/1.0/" xmlns:dc="http://purl.org/dc/elements/1.1/")"
    R"( exif:GPSLatitude="48,51.4018N" exif:GPSLongitude="2,21.0500E">)"
    R"(<dc:creator><rdf:Seq><rdf:li>Jeanne Dupont</rdf:li></rdf:Seq></dc:creator>)"
    R"(</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end="w"?>)";

inline void setBlob(vips::VImage& image, const char* field, const std::string& bytes) {
  vips_image_set_blob_copy(image.get_image(), field, bytes.data(), bytes.size());
}

// A 640 × 480 photo with its position and owner in EXIF and XMP.
inline vips::VImage photoWithPosition() {
  vips::VImage image = vips::VImage::black(640, 480).new_from_image({90, 140, 60}).copy(
      vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  setBlob(image, VIPS_META_EXIF_NAME, exifWithPosition());
  setBlob(image, VIPS_META_XMP_NAME, kXmpWithPosition);
  return image;
}

// The four-character kinds of a WebP file's chunks, read from the RIFF container itself.
inline std::vector<std::string> webpChunks(const std::string& webp) {
  if (webp.size() < 12 || webp.compare(0, 4, "RIFF") != 0 || webp.compare(8, 4, "WEBP") != 0) {
    throw std::runtime_error("not a WebP file");
  }
  std::vector<std::string> chunks;
  for (std::size_t at = 12; at + 8 <= webp.size();) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(webp[at + 4 + i])); };
    const std::uint32_t size = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    chunks.push_back(webp.substr(at, 4));
    at += 8 + size + (size % 2);
  }
  return chunks;
}

// Nothing but pixels: image chunks only, none of the private texts, no field a reader (libvips)
// finds as EXIF, XMP, IPTC or a colour profile.
inline void expectOnlyPixels(const std::string& webp) {
  for (const std::string& chunk : webpChunks(webp)) {
    EXPECT_TRUE(chunk == "VP8 " || chunk == "VP8L" || chunk == "VP8X" || chunk == "ALPH") << "chunk " << chunk;
  }
  for (const std::string& marker : kPrivateMarkers) EXPECT_EQ(webp.find(marker), std::string::npos) << marker;
  const vips::VImage read = vips::VImage::new_from_buffer(webp, "");
  gchar** fields = vips_image_get_fields(read.get_image());
  for (gchar** field = fields; *field; ++field) {
    for (const char* prefix : {"exif-", "xmp-", "iptc-", "icc-"}) {
      EXPECT_FALSE(std::string(*field).starts_with(prefix)) << *field;
    }
  }
  g_strfreev(fields);
}

}  // namespace brivane::test_support
