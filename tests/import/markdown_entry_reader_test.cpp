#include "import/markdown_entry_reader.hpp"

#include <gtest/gtest.h>

#include "export/entry_markdown.hpp"
#include "import/import_refused.hpp"
#include "support/scoped_time_zone.hpp"

namespace brivane::importing {
namespace {

constexpr store::TimeMs kFriday0905Paris = 1741939500000;  // 2025-03-14T08:05:00Z

class MarkdownEntryReaderTest : public ::testing::Test {
 protected:
  testing::ScopedTimeZone zone_{"Europe/Paris"};
};

TEST_F(MarkdownEntryReaderTest, ReadsTheWorkedExample) {
  const MarkdownEntry entry = readMarkdownEntry(
      "---\n"
      "date: \"vendredi 14 mars 2025 à 09:05\"\n"
      "title: \"Balade au port\"\n"
      "dossier: \"Voyages\"\n"
      "tags: [\"mer\", \"été\"]\n"
      "humeur: \"calm\"\n"
      "météo: \"12°C, Ciel dégagé\"\n"
      "lieu: \"Brest, FR\"\n"
      "coordonnées: \"48.390394, -4.486076\"\n"
      "---\n"
      "\n"
      "# Balade au port\n"
      "\n"
      "Vent frais.\n",
      "a.md");
  EXPECT_EQ(entry.dateCreated, kFriday0905Paris);
  EXPECT_EQ(entry.title, "Balade au port");
  EXPECT_EQ(entry.content, "Vent frais.");
  EXPECT_EQ(entry.folderName, "Voyages");
  EXPECT_EQ(entry.tagNames, (std::vector<std::string>{"mer", "été"}));
  EXPECT_EQ(entry.mood, "calm");
  EXPECT_EQ(entry.weather, (store::WeatherSnapshot{12, "Ciel dégagé", "", "", 0}));
  EXPECT_EQ(entry.location, (store::PlaceInfo{"Brest", "FR", 48.390394, -4.486076}));
}

// Documents written before backslashes were escaped keep theirs: "C:\temp" is not read as a tab.
TEST_F(MarkdownEntryReaderTest, ReadsEscapesAndKeepsOtherBackslashes) {
  const MarkdownEntry entry = readMarkdownEntry(
      "---\ndate: \"samedi 15 mars 2025 à 00:30\"\ntitle: \"C:\\temp \\\"x\\\" \\\\ a\\nb\\x01\"\n---\n\n# C:\\temp\n", "b.md");
  EXPECT_EQ(entry.title, "C:\\temp \"x\" \\ a\nb\x01");
  EXPECT_EQ(entry.content, "");
  EXPECT_EQ(entry.dateCreated, 1741995000000);
}

// The export writes \xHH for control characters only: any other byte would make the text invalid UTF-8.
TEST_F(MarkdownEntryReaderTest, HexEscapesStandOnlyForControlCharacters) {
  const MarkdownEntry entry = readMarkdownEntry(
      "---\ndate: \"samedi 15 mars 2025 à 00:30\"\ntitle: \"Une journ\\xc3e \\x7f\\x1f\"\n---\n\n# x\n", "c.md");
  EXPECT_EQ(entry.title, "Une journ\\xc3e \x7f\x1f");
}

TEST_F(MarkdownEntryReaderTest, RefusesWhatTheExportDoesNotWrite) {
  for (const char* document : {
           "# Notes\n",
           "---\ntitle: \"Sans date\"\n---\n",
           "---\ndate: \"vendredi 14 mars 2025\"\n---\n",
           "---\ndate: \"vendredi 14 mars 2025 à 09:05\"\nhumeur: \"joyeux\"\n---\n",
           "---\ndate: \"vendredi 14 mars 2025 à 09:05\"\ntitle: \"non fermé\n---\n",
           "---\ndate: \"vendredi 14 mars 2025 à 09:05\"\n",
       }) {
    EXPECT_THROW(readMarkdownEntry(document, "x.md"), ImportRefused) << document;
  }
}

// Dates the calendar does not have, years outside 1 to 9999 (some beyond an int once 1900 is
// taken off), and coordinates that are no position: refused rather than stored as something else.
TEST_F(MarkdownEntryReaderTest, RefusesImpossibleDatesAndPositions) {
  for (const char* date : {"lundi 31 février 2025 à 09:05", "mardi 29 février 2025 à 09:05", "lundi 31 avril 2025 à 09:05",
                           "lundi 1 janvier 300000000 à 09:05", "lundi 1 janvier 2147483647 à 09:05",
                           "lundi 1 janvier -2147483648 à 09:05", "lundi 1 janvier 10000 à 00:00", "lundi 1 janvier 0 à 12:00",
                           "lundi 1 janvier 1 à 00:05"}) {
    EXPECT_THROW(readMarkdownEntry("---\ndate: \"" + std::string(date) + "\"\n---\n", "x.md"), ImportRefused) << date;
  }
  for (const char* coordinates : {"nan, inf", "nan, 2", "48, -inf", "91, 0", "-90.5, 0", "0, 180.000001", "1e999, 0"}) {
    EXPECT_THROW(readMarkdownEntry("---\ndate: \"vendredi 14 mars 2025 à 09:05\"\ncoordonnées: \"" + std::string(coordinates) +
                                       "\"\n---\n",
                                   "x.md"),
                 ImportRefused)
        << coordinates;
  }
  // The edges are in: a leap day, the last minute of year 9999, the poles and the date line.
  EXPECT_NO_THROW(readMarkdownEntry("---\ndate: \"jeudi 29 février 2024 à 09:05\"\ncoordonnées: \"-90, 180\"\n---\n", "x.md"));
  EXPECT_NO_THROW(readMarkdownEntry("---\ndate: \"vendredi 31 décembre 9999 à 23:59\"\n---\n", "x.md"));
}

// What the export writes of a place reads back as it was, a name with a comma included.
TEST_F(MarkdownEntryReaderTest, PlacesReadBackAsTheExportWroteThem) {
  for (const store::PlaceInfo& place : {store::PlaceInfo{"Paris, 8e", "", 48.875, 2.3125}, store::PlaceInfo{"Paris, 8e", "FR", 1, 2},
                                        store::PlaceInfo{"Brest", "FR", 48.390394, -4.486076}, store::PlaceInfo{"Brest", "", 0, 0}}) {
    store::Entry entry;
    entry.id = "e";
    entry.dateCreated = kFriday0905Paris;
    entry.location = place;
    EXPECT_EQ(readMarkdownEntry(exporting::entryToMarkdown(entry, {}, {}), "x.md").location, place) << place.city;
  }
}

}  // namespace
}  // namespace brivane::importing
