/*
 * Tests entryToMarkdown, which turns one entry into a Markdown document: YAML front matter between
 * "---" rules with the local date and any title, folder, tags, mood, weather and place, then a
 * heading, the content and, when photo names are given, image links. Folder and tag ids are looked
 * up in the lists passed in, and front matter values are written as double-quoted strings with
 * escapes. The fixture pins the time zone so the French dates in every expectation are
 * reproducible.
 */
#include "export/entry_markdown.hpp"

#include <gtest/gtest.h>

#include "support/scoped_time_zone.hpp"

namespace brivane::exporting {
namespace {

constexpr store::TimeMs kFriday0905Paris = 1741939500000;  // 2025-03-14T08:05:00Z

class EntryMarkdownTest : public ::testing::Test {
 protected:
  // Held for the whole test, so every formatted date is read in Paris time: 08:05 UTC becomes
  // 09:05.
  testing::ScopedTimeZone zone_{"Europe/Paris"};
  std::vector<store::Folder> folders_{{"f-1", "Voyages", "#3b82f6", 0}};
  std::vector<store::Tag> tags_{{"t-mer", "mer"}, {"t-ete", "été"}};

  store::Entry bareEntry() const {
    store::Entry entry;
    entry.id = "e-1";
    entry.dateCreated = kFriday0905Paris;
    entry.dateModified = kFriday0905Paris;
    return entry;
  }

  store::Entry workedExample() const {
    store::Entry entry = bareEntry();
    entry.title = "Balade au port";
    entry.content = "Vent frais.";
    entry.folderId = "f-1";
    // The expected front matter lists "mer" before "été", following the order of tags_ rather than
    // entry.tags.
    entry.tags = {"t-ete", "t-mer"};  // the tag list's order wins over the entry's
    entry.mood = "calm";
    entry.weather = store::WeatherSnapshot{12, "Ciel dégagé", "01d", "Brest", 0};
    entry.location = store::PlaceInfo{"Brest", "FR", 48.390394, -4.486076};
    return entry;
  }
};

TEST_F(EntryMarkdownTest, RendersTheWorkedExampleByteForByte) {
  // Only fields that are set produce a line, and the heading repeats the title without front
  // matter escapes.
  EXPECT_EQ(entryToMarkdown(workedExample(), folders_, tags_),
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
            "Vent frais.\n");
}

TEST_F(EntryMarkdownTest, AnEmptyEntryIsTheDateBetweenTwoRulesAndABlankLine) {
  EXPECT_EQ(entryToMarkdown(bareEntry(), folders_, tags_), "---\ndate: \"vendredi 14 mars 2025 à 09:05\"\n---\n");
  store::Entry entry = bareEntry();
  entry.mood = "";
  // The fourth argument is the list of photo file names; an empty mood string leaves no humeur
  // line, just as an unset mood does.
  EXPECT_EQ(entryToMarkdown(entry, {}, {}, {}), "---\ndate: \"vendredi 14 mars 2025 à 09:05\"\n---\n");
}

TEST_F(EntryMarkdownTest, EscapesQuotesAndBackslashesInTheFrontMatterOnly) {
  store::Entry entry = bareEntry();
  entry.title = R"(Le "grand" jour \o/)";
  entry.content = R"(Il a dit "enfin".)";
  entry.folderId = "f-q";
  entry.tags = {"t-q"};
  entry.mood = "tired";
  entry.weather = store::WeatherSnapshot{-3, R"(Brume "épaisse")", "50d", "", 0};
  // An empty country drops the ", country" part, and a longitude of -2 prints as "-2" with no
  // trailing zeros.
  entry.location = store::PlaceInfo{R"(Saint-"Malo")", "", 48.65, -2};
  const std::vector<store::Folder> folders{{"f-q", R"(Mes "carnets")", "#ef4444", 0}};
  const std::vector<store::Tag> tags{{"t-q", R"(l'"été")"}};
  EXPECT_EQ(entryToMarkdown(entry, folders, tags),
            "---\n"
            "date: \"vendredi 14 mars 2025 à 09:05\"\n"
            "title: \"Le \\\"grand\\\" jour \\\\o/\"\n"
            "dossier: \"Mes \\\"carnets\\\"\"\n"
            "tags: [\"l'\\\"été\\\"\"]\n"
            "humeur: \"tired\"\n"
            "météo: \"-3°C, Brume \\\"épaisse\\\"\"\n"
            "lieu: \"Saint-\\\"Malo\\\"\"\n"  // an empty country: no comma
            "coordonnées: \"48.65, -2\"\n"
            "---\n"
            "\n"
            "# Le \"grand\" jour \\o/\n"
            "\n"
            "Il a dit \"enfin\".\n");
}

// Values are YAML double-quoted strings: "C:\temp" must not read back with a tab, and a line
// break must not end the value (nor the heading) early.
TEST_F(EntryMarkdownTest, EscapesLineBreaksAndControlCharactersAsYamlRequires) {
  store::Entry entry = bareEntry();
  entry.title = "Deux\nlignes\r\nC:\\temp\tfin\x01";
  entry.content = "Corps\nsur deux lignes";
  const std::vector<store::Folder> folders{{"f-n", "A\\B", "#ef4444", 0}};
  entry.folderId = "f-n";
  // In the front matter the newline, carriage return and \x01 become escapes and the backslash
  // doubles while the tab stays; in the heading each line break character turns into a space, so
  // "\r\n" gives two, and the content is left untouched.
  EXPECT_EQ(entryToMarkdown(entry, folders, {}),
            "---\n"
            "date: \"vendredi 14 mars 2025 à 09:05\"\n"
            "title: \"Deux\\nlignes\\r\\nC:\\\\temp\tfin\\x01\"\n"
            "dossier: \"A\\\\B\"\n"
            "---\n"
            "\n"
            "# Deux lignes  C:\\temp\tfin\x01\n"
            "\n"
            "Corps\nsur deux lignes\n");
}

TEST_F(EntryMarkdownTest, SkipsFoldersAndTagsThatAreNotInTheLists) {
  store::Entry entry = bareEntry();
  entry.folderId = "f-gone";
  entry.tags = {"t-gone"};
  // An unknown folder id gives no dossier line, and a tag list that is empty after the lookup
  // gives no tags line at all.
  EXPECT_EQ(entryToMarkdown(entry, folders_, tags_), "---\ndate: \"vendredi 14 mars 2025 à 09:05\"\n---\n");
  entry.tags = {"t-gone", "t-mer"};
  EXPECT_EQ(entryToMarkdown(entry, folders_, tags_),
            "---\ndate: \"vendredi 14 mars 2025 à 09:05\"\ntags: [\"mer\"]\n---\n");
}

TEST_F(EntryMarkdownTest, KeepsTheContentAsStoredAndLinksPhotosInOrder) {
  store::Entry entry = bareEntry();
  entry.content = "Ligne 1\n\n**Ligne 3**\n";
  // Photo names are linked under a photos/ prefix in the order given, after a rule that follows
  // the content.
  EXPECT_EQ(entryToMarkdown(entry, {}, {}, {"2025-03-14-sans-titre-7b0d4e55.webp", "2025-03-14-sans-titre-3f2a9c1e.webp"}),
            "---\n"
            "date: \"vendredi 14 mars 2025 à 09:05\"\n"
            "---\n"
            "\n"
            "Ligne 1\n\n**Ligne 3**\n"  // the content's own line break, then the blank line
            "\n"
            "\n"
            "---\n"
            "\n"
            "![Photo](photos/2025-03-14-sans-titre-7b0d4e55.webp)\n"
            "![Photo](photos/2025-03-14-sans-titre-3f2a9c1e.webp)\n");
}

TEST_F(EntryMarkdownTest, DatesTheEntryInLocalTime) {
  store::Entry entry = bareEntry();
  entry.dateCreated = 1741995000000;  // 2025-03-14T23:30:00Z, 00:30 on the 15th in Paris
  EXPECT_EQ(entryToMarkdown(entry, {}, {}), "---\ndate: \"samedi 15 mars 2025 à 00:30\"\n---\n");
}

}  // namespace
}  // namespace brivane::exporting
