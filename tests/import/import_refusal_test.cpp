// Files that are not the journal's exports, damaged or hostile: each is refused with a French
// message, and the journal is exactly as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>

#include "common/json_text.hpp"
#include "import/import_refused.hpp"
#include "import/zip_archive_reader.hpp"
#include "import_test_support.hpp"
#include "rich_journal.hpp"
#include "support/file_contents.hpp"

namespace brivane::importing {
namespace {

namespace fs = std::filesystem;
using exporting::ExportFormat;

using testing::writeArchive;

void writeFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A ZIP64 archive of that many empty members, written here: the export's writer stops at the
// classic format's 65,535.
void writeArchiveOfEmptyMembers(const fs::path& file, std::uint32_t count) {
  std::string local, central;
  const auto put = [](std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(i < 8 ? value >> (8 * i) : 0);
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "x/%07u", i);
    const std::uint64_t offset = local.size();
    // Signature, version 2.0, no flag, stored, time 0, 1 January 1980, CRC and sizes 0, name.
    put(local, 0x04034b50, 4), put(local, 20, 2), put(local, 0, 2), put(local, 0, 2), put(local, 0, 2);
    put(local, 0x21, 2), put(local, 0, 12), put(local, 9, 2), put(local, 0, 2);
    local += name;
    put(central, 0x02014b50, 4), put(central, 20, 2), put(central, 20, 2), put(central, 0, 4), put(central, 0, 2);
    put(central, 0x21, 2), put(central, 0, 12), put(central, 9, 2), put(central, 0, 12), put(central, offset, 4);
    central += name;
  }
  std::string end;
  const std::uint64_t zip64End = local.size() + central.size();
  put(end, 0x06064b50, 4), put(end, 44, 8), put(end, 45, 2), put(end, 45, 2), put(end, 0, 8);
  put(end, count, 8), put(end, count, 8), put(end, central.size(), 8), put(end, local.size(), 8);
  put(end, 0x07064b50, 4), put(end, 0, 4), put(end, zip64End, 8), put(end, 1, 4);
  put(end, 0x06054b50, 4), put(end, 0, 4), put(end, 0xFFFF, 2), put(end, 0xFFFF, 2);
  put(end, central.size(), 4), put(end, local.size(), 4), put(end, 0, 2);
  writeFile(file, local + central + end);
}

struct BadInput {
  const char* what;
  // Writes the file to import, given the test (for its exports).
  std::function<void(testing::ImportTest& test, const fs::path& file)> make;
  const char* message;  // a part of the French message
};

class ImportRefusalTest : public testing::ImportTest, public ::testing::WithParamInterface<BadInput> {
 public:
  using ImportTest::exportSource;
  void SetUp() override {
    testing::fillRichJournal(source_);
    // The journal imported into already holds records, one of them in the file too.
    testing::fillSampleJournal(target_);
  }
};

std::string exported(testing::ImportTest& test, ExportFormat format) {
  return testing::fileBytes(static_cast<ImportRefusalTest&>(test).exportSource(format));
}

const std::string kDocumentStart = "{\n  \"exportDate\": \"2025-03-14T08:05:00.000Z\",\n  \"version\": \"1.0\",\n";

// A JSON document with these entries and folders, as the export writes it.
void writeDocument(const fs::path& file, const std::string& entries, const std::string& folders = "") {
  writeFile(file, kDocumentStart + "\"entries\": [" + entries + "], \"folders\": [" + folders + "], \"tags\": []}");
}

// An entry record as JSON text: these photo ids and content, and any fields after the others.
std::string entryWith(const std::string& id, const std::string& photoIds = "[]", const std::string& content = "",
                      const std::string& fields = "") {
  return R"({"id": ")" + id + R"(", "title": "", "content": ")" + content +
         R"(", "dateCreated": 1, "dateModified": 1, "tags": [], "photoIds": )" + photoIds + fields + "}";
}

// A Markdown archive of one entry with this front matter.
void writeMarkdownEntry(const fs::path& file, const std::string& frontMatter) {
  writeArchive(file, {{"journal-markdown/", ""}, {"journal-markdown/a.md", "---\n" + frontMatter + "\n---\n"}});
}

const BadInput kBadInputs[] = {
    {"plain text", [](auto&, const fs::path& file) { writeFile(file, "Mon journal\n"); }, "n’est pas une exportation"},
    {"JSON of something else",
     [](auto&, const fs::path& file) { writeFile(file, R"({"entries": [], "notes": []})"); },
     "n’est pas une exportation"},
    {"an archive of something else",
     [](auto&, const fs::path& file) { writeArchive(file, {{"photos/", ""}, {"photos/a.webp", "RIFF"}}); },
     "n’est pas une exportation"},
    {"a Markdown archive with a foreign document",
     [](auto&, const fs::path& file) {
       writeArchive(file, {{"journal-markdown/", ""}, {"journal-markdown/notes.md", "# Notes\n"}});
     },
     "« notes.md » de l’archive n’est pas une entrée"},
    {"a truncated archive",
     [](auto& test, const fs::path& file) {
       const std::string bytes = exported(test, ExportFormat::Zip);
       writeFile(file, bytes.substr(0, bytes.size() / 2));
     },
     "endommagée ou incomplète"},
    {"a damaged photo in the complete archive",
     [](auto& test, const fs::path& file) {
       std::string bytes = exported(test, ExportFormat::Zip);
       // Inside the large photo's compressed data, well after the document and the other members.
       const auto at = bytes.find("7b0d4e55.webp");
       for (std::size_t i = at + 1000; i < at + 1100; ++i) bytes[i] = static_cast<char>(~bytes[i]);
       writeFile(file, bytes);
     },
     "endommagée ou incomplète"},
    {"a record that fails the store's checks",
     [](auto&, const fs::path& file) {
       writeFile(file, kDocumentStart +
                           R"("entries": [{"id": "f2000000-0000-4000-8000-0000000000f2", "title": "Bien", "content": "",
                               "dateCreated": 1, "dateModified": 1, "tags": [], "photoIds": []},
                              {"id": "f3000000-0000-4000-8000-0000000000f3", "title": "Mal", "content": "",
                               "dateCreated": 1, "dateModified": 1, "tags": [], "photoIds": [], "mood": "joyeux"}],
                              "folders": [], "tags": []})");
     },
     "enregistrement invalide (entrée n°2"},
    {"a path leading out of the archive",
     [](auto& test, const fs::path& file) {
       writeArchive(file, {{"journal-complet/", ""},
                           {"journal-complet/données.json", exported(test, ExportFormat::Json)},
                           {"journal-complet/photos/../../../.bashrc", "echo"}});
     },
     "chemin qui sort de l’archive"},
    {"an archive that expands far beyond any photo",
     [](auto& test, const fs::path& file) {
       // 65 MiB of zeros: a few dozen kilobytes once compressed.
       writeArchive(file, {{"journal-complet/", ""},
                           {"journal-complet/données.json", exported(test, ExportFormat::Json)},
                           {"journal-complet/photos/2025-03-14-balade-au-port-7b0d4e55.webp", std::string(65 << 20, '\0')},
                           {"journal-complet/entrées/a.md", "---\n"},
                           {"journal-complet/entrées/b.md", "---\n"},
                           {"journal-complet/entrées/c.md", "---\n"},
                           {"journal-complet/entrées/d.md", "---\n"},
                           {"journal-complet/entrées/e.md", "---\n"}});
     },
     "beaucoup trop de données"},
    {"an entry nested 50,000 levels deep",
     [](auto&, const fs::path& file) {
       writeDocument(file, entryWith("e1", "[]", "", R"(, "weather": )" + std::string(50'000, '[') + std::string(50'000, ']')));
     },
     "n’est pas une exportation"},
    {"an entry whose id leads out of the server folder",
     [](auto&, const fs::path& file) { writeDocument(file, entryWith("e1") + ", " + entryWith("../../escaped")); },
     "enregistrement invalide (entrée n°2 : entry: field \"id\": an id holds only"},
    {"a photo id that leads out of the server folder",
     [](auto&, const fs::path& file) { writeDocument(file, entryWith("e1", R"(["../../photo-escape"])")); },
     "field \"photoIds\": an id holds only"},
    {"a folder colour that fetches an address",
     [](auto&, const fs::path& file) {
       writeDocument(file, "", R"json({"id": "f1", "name": "Suivi", "color": "url(https://tracker.example/p.png)", "createdAt": 1})json");
     },
     "enregistrement invalide (dossier n°1 : folder: field \"color\""},
    {"coordinates out of range",
     [](auto&, const fs::path& file) {
       writeDocument(file, entryWith("e1", "[]", "", R"(, "location": {"city": "", "country": "", "lat": 91, "lon": 0})"));
     },
     "field \"lat\": not a position"},
    {"a record larger than the store takes",
     [](auto&, const fs::path& file) {
       writeDocument(file, entryWith("e1") + "," + entryWith("e2", "[]", std::string(17 << 20, 'x')));
     },
     "enregistrement trop volumineux (entrée n°2 : plus de 16 Mio)"},
    {"Markdown coordinates that are not numbers",
     [](auto&, const fs::path& file) {
       writeMarkdownEntry(file, "date: \"vendredi 14 mars 2025 à 09:05\"\ncoordonnées: \"nan, inf\"");
     },
     "« a.md » de l’archive n’est pas une entrée"},
    {"a Markdown date the calendar does not have",
     [](auto&, const fs::path& file) { writeMarkdownEntry(file, "date: \"lundi 31 février 2025 à 09:05\""); },
     "« a.md » de l’archive n’est pas une entrée"},
    {"an archive of more members than any export",
     [](auto&, const fs::path& file) { writeArchiveOfEmptyMembers(file, 500'001); },
     "L’archive contient plus de 500 000 fichiers : aucune exportation de Brivane n’en a autant"},
    {"a document far too large",
     [](auto&, const fs::path& file) {
       writeFile(file, "{");
       fs::resize_file(file, 300ull << 20);  // sparse: nothing is written
     },
     "trop volumineux"},
};

TEST_P(ImportRefusalTest, IsRefusedWithAFrenchMessageAndChangesNothing) {
  const fs::path file = temp_.path() / "to-import";
  GetParam().make(*this, file);
  const auto before = targetSnapshot();
  try {
    importInto(target_, file);
    ADD_FAILURE() << "imported";
  } catch (const ImportRefused& refused) {
    EXPECT_NE(std::string(refused.what()).find(GetParam().message), std::string::npos) << refused.what();
  }
  EXPECT_EQ(targetSnapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(BadInputs, ImportRefusalTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) {
                           std::string name;
                           for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(ZipMemberNames, OnlyNamesThatStayInsideTheArchiveAreSafe) {
  for (const char* safe : {"journal-complet/", "journal-complet/entrées/2025-03-14-été.md", "a..b/c"}) {
    EXPECT_TRUE(isSafeMemberName(safe)) << safe;
  }
  for (const char* unsafe : {"/etc/passwd", "../x", "a/../../x", "a/./b", "C:/x", "a\\..\\x", "a//b", "", "a/\x01"}) {
    EXPECT_FALSE(isSafeMemberName(unsafe)) << unsafe;
  }
}

}  // namespace
}  // namespace brivane::importing
