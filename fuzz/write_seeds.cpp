// Writes the fuzz targets' seed corpora with the program's own writers: records as the core
// writes them, its export document, Markdown and archives, listings and service answers shaped
// as the servers send them, and pictures made here. Each seed stays a few KB, so that the fuzzers
// start from every kind of valid input without spending their time on large ones.
//
//   write_seeds DIRECTORY   (fuzz/corpus: one folder per target)
#include <sys/mman.h>
#include <unistd.h>

#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/json_text.hpp"
#include "common/percent_encode.hpp"
#include "export/entry_markdown.hpp"
#include "export/export_archives.hpp"
#include "export/export_document.hpp"
#include "export/zip_writer.hpp"
#include "photos/convert_image.hpp"
#include "store/record_json.hpp"

namespace {

using namespace brivane;
using store::Json;
namespace fs = std::filesystem;

constexpr store::TimeMs kMarch14 = 1741939500000;  // 2025-03-14 08:05 UTC

// One target's corpus folder; making one empties it first, so a rerun leaves no stale seeds beside
// the new ones.
class SeedFolder {
 public:
  SeedFolder(const fs::path& root, const std::string& target) : folder_(root / target) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(folder_ / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // flush reports the stream's state after the write, so a failed write or flush throws with the
    // seed's full path.
    if (!out.flush()) throw std::runtime_error("cannot write the seed " + (folder_ / name).string());
  }

 private:
  fs::path folder_;
};

// Two folders, two tags and two entries: one entry fills every optional field and references the
// others by id, the other keeps only the required ones.
store::ExportData sampleJournal() {
  store::ExportData journal;
  journal.folders = {
      {.id = "f1a2b3c4-0000-4000-8000-000000000001", .name = "Voyages", .color = "#3b82f6", .createdAt = kMarch14},
      {.id = "f1a2b3c4-0000-4000-8000-000000000002", .name = "Travail", .color = "#ef4444", .createdAt = kMarch14},
  };
  journal.tags = {
      {.id = "7a9b0c1d-0000-4000-8000-000000000001", .name = "été"},
      {.id = "7a9b0c1d-0000-4000-8000-000000000002", .name = "famille"},
  };
  // Points to the first folder and both tags, and names a photo id that the photo seed reuses, so
  // the references between records hold.
  store::Entry rich{
      .id = "0b7e6a5c-3f1d-4c2a-9e8b-2d6f1a4c5e70",
      .title = "Une journée à Lyon",
      .content = "# Matin\n\nLe *marché* de la Croix-Rousse, puis « café » au soleil.\n\n- pain\n- fromage\n",
      .dateCreated = kMarch14,
      .dateModified = kMarch14 + 3'600'000,
      .folderId = journal.folders[0].id,
      .tags = {journal.tags[0].id, journal.tags[1].id},
      .photoIds = {"6f9619ff-8b86-4d11-b42d-00c04fc964ff"},
      .mood = "grateful",
      .weather = store::WeatherSnapshot{
          .temp = -3, .description = "Légère pluie", .icon = "10d", .city = "Lyon", .fetchedAt = kMarch14},
      .location = store::PlaceInfo{.city = "Lyon", .country = "FR", .lat = 45.764043, .lon = 4.835659},
  };
  // Extra members beside the known fields, with a nested array mixing number, string and null, so
  // the readers' handling of unknown fields gets a seed.
  rich.unknownFields = Json{{"pinned", true}, {"later", Json::array({1, "deux", nullptr})}};
  // Empty title, CRLF line ends, quotes and a backslash, so the escaping in JSON and Markdown has
  // work to do; it is dated one day (86,400,000 ms) after the first.
  store::Entry plain{.id = "1c2d3e4f-0000-4000-8000-000000000002",
                     .title = "",
                     .content = "Quelques mots\r\navec \"guillemets\" et \\ barres.",
                     .dateCreated = kMarch14 + 86'400'000,
                     .dateModified = kMarch14 + 86'400'000};
  journal.entries = {rich, plain};
  return journal;
}

// One seed per record reader in the record_json fuzzer, each written by the core's own toJson and
// writeJson.
void writeRecordSeeds(const SeedFolder& seeds, const store::ExportData& journal) {
  seeds.write("entry.json", writeJson(store::toJson(journal.entries[0])));
  seeds.write("entry-plain.json", writeJson(store::toJson(journal.entries[1])));
  seeds.write("folder.json", writeJson(store::toJson(journal.folders[0])));
  seeds.write("tag.json", writeJson(store::toJson(journal.tags[0])));
  // Its id is the rich entry's photo id and its entryId that entry's id.
  seeds.write("photo.json", writeJson(store::toJson(store::Photo{.id = "6f9619ff-8b86-4d11-b42d-00c04fc964ff",
                                                                 .entryId = journal.entries[0].id,
                                                                 .filename = "IMG_0042.jpg",
                                                                 .size = 2048,
                                                                 .addedAt = kMarch14})));
  // The sync configuration's provider repeats the settings' syncProvider.
  seeds.write("settings.json", writeJson(store::toJson(store::Settings{
                                   .id = 1,
                                   .syncProvider = "nextcloud",
                                   .syncConfig = store::SyncConfig{.provider = "nextcloud",
                                                                   .url = "https://cloud.example.com",
                                                                   .username = "alice"}})));
  // The bodies of an autosave and of a filtered list, as the page sends them.
  seeds.write("entry-changes.json",
              writeJson(Json{{"title", "Nouveau titre"}, {"folderId", nullptr}, {"tags", Json::array({"t1"})}}));
  // The date range spans the two entries' creation times, kMarch14 to one day later.
  seeds.write("entry-filter.json", writeJson(Json{{"folderId", journal.folders[0].id},
                                                  {"mood", "calm"},
                                                  {"query", "marché"},
                                                  {"dateFrom", kMarch14},
                                                  {"dateTo", kMarch14 + 86'400'000}}));
}

// The archive as the export writes it, read back from the memory file it was written to.
template <typename Write>
std::string archiveBytes(Write write) {
  // The archive is written through a stdio stream over a memory file, then read back by
  // descriptor.
  const int descriptor = memfd_create("seed.zip", 0);
  // fclose through the deleter closes the descriptor as well, since the stream was made from it;
  // the null check covers a descriptor that could not be opened as a stream.
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(fdopen(descriptor, "w+b"), &std::fclose);
  if (!file) throw std::runtime_error("no memory file for an archive seed");
  exporting::ZipWriter zip(file.get());
  write(zip);
  zip.finish();
  // Flushing moves the buffered bytes into the memory file before its size is taken and pread
  // reads them.
  std::fflush(file.get());
  // The stream's position after finish is taken as the archive's length.
  std::string bytes(static_cast<std::size_t>(std::ftell(file.get())), '\0');
  // pread reads from offset 0 without moving the stream's position.
  if (pread(descriptor, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot read an archive seed back");
  }
  return bytes;
}

// The thumbnail comes from writeImageSeeds, which is why main writes the image seeds first.
void writeArchiveSeeds(const SeedFolder& seeds, const store::ExportData& journal, const std::string& thumbnail) {
  seeds.write("markdown.zip", archiveBytes([&](exporting::ZipWriter& zip) {
                exporting::writeMarkdownArchive(zip, journal, [](std::size_t) {});
              }));
  // The complete archive's layout, with one small picture.
  seeds.write("complete.zip", archiveBytes([&](exporting::ZipWriter& zip) {
                // Folder members first, then the files under them.
                zip.addFolder("journal-complet/");
                zip.addFolder("journal-complet/entrées/");
                zip.addFolder("journal-complet/photos/");
                zip.addFile("journal-complet/données.json", exporting::exportDocument(journal, kMarch14));
                // The Markdown below names this same photo file, so its picture reference matches
                // a member of the archive.
                zip.addFile("journal-complet/photos/2025-03-14-6f9619ff.webp", thumbnail);
                zip.addFile("journal-complet/entrées/2025-03-14-une-journee-a-lyon.md",
                            exporting::entryToMarkdown(journal.entries[0], journal.folders, journal.tags,
                                                       {"2025-03-14-6f9619ff.webp"}));
              }));
}

// A file of the listing; etag is written between quotes and size as getcontentlength.
struct ListedFile {
  std::string name;
  std::string etag;
  std::int64_t size;
};

// A PROPFIND answer of depth 1 for the journal's folder, in the given server's dialect:
// Nextcloud writes "d:" and "oc:" prefixes, Apache mod_dav "D:" and "lp1:" with a 404 propstat.
std::string listing(bool apache, const std::vector<ListedFile>& files) {
  // d prefixes the structural DAV elements, p the properties; for Nextcloud both are "d:".
  const std::string d = apache ? "D:" : "d:";
  const std::string p = apache ? "lp1:" : "d:";
  const std::string base = "/remote.php/dav/files/alice/Brivane/";
  // One response element: its properties under a 200 propstat, plus for Apache a second propstat
  // with a 404.
  const auto response = [&](const std::string& href, const std::string& props) {
    std::string text = "<" + d + "response><" + d + "href>" + href + "</" + d + "href><" + d + "propstat><" + d +
                       "prop>" + props + "</" + d + "prop><" + d + "status>HTTP/1.1 200 OK</" + d + "status></" + d +
                       "propstat>";
    if (apache) {
      text += "<" + d + "propstat><" + d + "prop><" + d + "getcontenttype/></" + d + "prop><" + d +
              "status>HTTP/1.1 404 Not Found</" + d + "status></" + d + "propstat>";
    }
    return text + "</" + d + "response>\n";
  };
  const std::string modified = "<" + p + "getlastmodified>Fri, 14 Mar 2025 08:05:00 GMT</" + p + "getlastmodified>";
  // The root element binds the structural prefix ("d" or "D") to DAV:; Apache's lp1 is bound to
  // DAV: too.
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + d + "multistatus xmlns:" + d.substr(0, 1) +
                     "=\"DAV:\"" + (apache ? " xmlns:lp1=\"DAV:\"" : " xmlns:oc=\"http://owncloud.org/ns\"") + ">\n";
  // The folder itself and its entries/ subfolder come first as collections, then one response per
  // file; base is the folder the multistatus fuzzer parses against.
  text += response(base, modified + "<" + d + "resourcetype><" + d + "collection/></" + d + "resourcetype>");
  text += response(base + "entries/", modified + "<" + d + "resourcetype><" + d + "collection/></" + d + "resourcetype>");
  // File names are percent-encoded into the href, as the listing's decoder must undo.
  for (const ListedFile& file : files) {
    text += response(base + percentEncodeUriComponent(file.name),
                     modified + "<" + p + "getetag>\"" + file.etag + "\"</" + p + "getetag><" + p +
                         "getcontentlength>" + std::to_string(file.size) + "</" + p + "getcontentlength><" + d +
                         "resourcetype/>");
  }
  return text + "</" + d + "multistatus>\n";
}

void writeListingSeeds(const SeedFolder& seeds) {
  // Plain ASCII names and simple etags.
  seeds.write("nextcloud.xml", listing(false, {{"library.json", "5e8c1f2a", 412}, {"meta.json", "a1b2c3", 96}}));
  // Etags with a dash and a name with accents, spaces and a plus, so its href carries escapes.
  seeds.write("apache.xml", listing(true, {{"library.json", "1f4-5e8c1f2a", 500}, {"Noël + fête.json", "2c-77", 44}}));
}

void writePercentSeeds(const SeedFolder& seeds) {
  // A full entry path with no escapes at all.
  seeds.write("plain", "/remote.php/dav/files/alice/Brivane/entries/0b7e6a5c-3f1d-4c2a-9e8b-2d6f1a4c5e70.json");
  seeds.write("accents", "/remote.php/dav/files/" + percentEncodeUriComponent("José Dupont") + "/Brivane/" +
                             percentEncodeUriComponent("Noël + fête d’été 🌞.json"));
  // Escapes with lower-case hex digits and no leading slash.
  seeds.write("lower-case", "entr%c3%a9es/%e2%80%99");
}

void writeServiceSeeds(const SeedFolder& weather, const SeedFolder& place) {
  // A current-conditions answer with a negative temperature and an accented description; dt, in
  // seconds, times 1,000 is the time the weather fuzzer passes in milliseconds.
  weather.write("clear.json", writeJson(Json{
                                  {"coord", {{"lon", 4.8357}, {"lat", 45.764}}},
                                  {"weather", Json::array({{{"id", 500}, {"main", "Rain"},
                                                            {"description", "légère pluie"}, {"icon", "10d"}}})},
                                  {"base", "stations"},
                                  {"main", {{"temp", -2.5}, {"feels_like", -6.1}, {"humidity", 80}}},
                                  {"dt", 1765800000},
                                  {"name", "Lyon"},
                                  {"cod", 200},
                              }));
  // An error answer with no weather in it.
  weather.write("refused.json", writeJson(Json{{"cod", 401}, {"message", "Invalid API key."}}));
  place.write("paris.json", writeJson(Json::array({{{"name", "Paris"},
                                                    {"local_names", {{"fr", "Paris"}, {"en", "Paris"}}},
                                                    {"lat", 48.8566},
                                                    {"lon", 2.3522},
                                                    {"country", "FR"},
                                                    {"state", "Île-de-France"}}})));
  // No place found for the position.
  place.write("nowhere.json", "[]");
}

// Gives a VipsImage back its reference when its owning pointer is destroyed.
struct ImageUnref {
  void operator()(VipsImage* image) const { g_object_unref(image); }
};
using ImagePtr = std::unique_ptr<VipsImage, ImageUnref>;

// Carries libvips' own error text in the exception.
[[noreturn]] void vipsFailed() { throw std::runtime_error(std::string("libvips: ") + vips_error_buffer()); }

// The image a libvips operation makes, owned.
ImagePtr made(const std::function<int(VipsImage**)>& operation) {
  VipsImage* image = nullptr;
  // A non-zero status is a libvips failure; the image is owned only on success.
  if (operation(&image) != 0) vipsFailed();
  return ImagePtr(image);
}

// The file a libvips saver writes into memory.
std::string saved(const std::function<int(void**, std::size_t*)>& save) {
  void* buffer = nullptr;
  std::size_t length = 0;
  const int status = save(&buffer, &length);
  // The buffer is owned before the status is checked, so it is freed on the failure path too, and
  // after being copied into the returned string on success.
  const std::unique_ptr<void, decltype(&g_free)> owned(buffer, g_free);
  if (status != 0) vipsFailed();
  return std::string(static_cast<const char*>(buffer), length);
}

// A small colour gradient with an alpha band, so that shrinking and transparency have work to do.
ImagePtr gradient(int width, int height) {
  // A two-band image of each pixel's x and y; at 48 by 32 they run 0..47 and 0..31.
  const ImagePtr xy = made([&](VipsImage** out) { return vips_xyz(out, width, height, nullptr); });
  // Times 4 and cast to bytes: x reaches 188 and y 124, inside 0..255.
  const ImagePtr bytes = made([&](VipsImage** out) { return vips_linear1(xy.get(), out, 4.0, 0.0, "uchar", TRUE, nullptr); });
  VipsImage* bands[] = {bytes.get(), bytes.get()};
  // Joining the two-band image with itself gives four bands, x, y, x, y, read as RGBA, so alpha
  // follows y.
  const ImagePtr rgba = made([&](VipsImage** out) { return vips_bandjoin(bands, out, 2, nullptr); });
  // Marks the bands as sRGB so savers treat the image as colour.
  return made([&](VipsImage** out) {
    return vips_copy(rgba.get(), out, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
  });
}

// Returns the converted picture's thumbnail, which the archive seeds carry.
std::string writeImageSeeds(const SeedFolder& seeds) {
  // Small enough to keep each picture seed a few KB.
  const ImagePtr image = gradient(48, 32);
  seeds.write("alpha.png", saved([&](void** buffer, std::size_t* length) {
                return vips_pngsave_buffer(image.get(), buffer, length, "compression", 9, nullptr);
              }));
  // The first three bands: the same gradient with no alpha, for the TIFF and the JPEG.
  const ImagePtr opaque = made([&](VipsImage** out) { return vips_extract_band(image.get(), out, 0, "n", 3, nullptr); });
  seeds.write("gradient.tif", saved([&](void** buffer, std::size_t* length) {
                return vips_tiffsave_buffer(opaque.get(), buffer, length, "compression",
                                            VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE, nullptr);
              }));
  // A camera's picture taken sideways: its EXIF orientation asks to turn it.
  const ImagePtr sideways = made([&](VipsImage** out) { return vips_copy(opaque.get(), out, nullptr); });
  // Set on a copy, so opaque and the TIFF written from it keep no orientation.
  vips_image_set_int(sideways.get(), VIPS_META_ORIENTATION, 6);
  const std::string jpeg = saved([&](void** buffer, std::size_t* length) {
    // Quality 60 keeps the JPEG small.
    return vips_jpegsave_buffer(sideways.get(), buffer, length, "Q", 60, nullptr);
  });
  seeds.write("sideways.jpg", jpeg);
  // Converted by the program's own converter, so the WebP seed and the archive's thumbnail are
  // what an import of this picture would produce.
  const photos::ConvertedImage converted = photos::convertImage(jpeg);
  seeds.write("converted.webp", converted.picture);
  return converted.thumbnail;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 for a wrong command line; any exception during writing gives 1.
  if (argc != 2) {
    std::cerr << "usage: write_seeds DIRECTORY\n";
    return 2;
  }
  // The Markdown documents carry local times: seeds are the same on every machine.
  setenv("TZ", "Europe/Paris", 1);
  // Applies the changed TZ to the process's later local-time conversions.
  tzset();
  try {
    // libvips must start before any image is made.
    if (VIPS_INIT(argv[0])) throw std::runtime_error("libvips does not start");
    const fs::path root = argv[1];
    const store::ExportData journal = sampleJournal();
    // Images first: their thumbnail is carried by the archive seeds below.
    const std::string thumbnail = writeImageSeeds(SeedFolder(root, "convert_image"));
    writeRecordSeeds(SeedFolder(root, "record_json"), journal);

    const SeedFolder documents(root, "export_document");
    documents.write("journal.json", exporting::exportDocument(journal, kMarch14));
    // An empty journal, for the document with no records.
    documents.write("empty.json", exporting::exportDocument({}, kMarch14));

    const SeedFolder markdown(root, "markdown_entry");
    markdown.write("rich.md", exporting::entryToMarkdown(journal.entries[0], journal.folders, journal.tags,
                                                         {"2025-03-14-6f9619ff.webp"}));
    // Without photo names, as the plain entry has none.
    markdown.write("plain.md", exporting::entryToMarkdown(journal.entries[1], journal.folders, journal.tags));

    // The zip_archive folder takes both the Markdown archive and the complete archive's layout.
    writeArchiveSeeds(SeedFolder(root, "zip_archive"), journal, thumbnail);
    writeListingSeeds(SeedFolder(root, "multistatus"));
    writePercentSeeds(SeedFolder(root, "percent_decode"));
    writeServiceSeeds(SeedFolder(root, "weather_answer"), SeedFolder(root, "place_answer"));
  } catch (const std::exception& failure) {
    // Any failure stops the run, leaving the folders written so far and the one in progress, which
    // may be partly filled.
    std::cerr << "write_seeds: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
