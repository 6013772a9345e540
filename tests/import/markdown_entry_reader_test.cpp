#include "import/markdown_entry_reader.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace brivane::importing
