/*
 * Exercises SearchIndex, which stores entries by id with a title and a text, and returns the ids
 * whose folded title and text contain every query term, in order of first insertion. The tests
 * cover case, accent and script folding, punctuation splitting terms, and queries with no terms or
 * only white space. They also check that replacement keeps a position and removal leaves a hole,
 * along with the per-position bitmap of matchingRecords. Two tests hold the index against the
 * reference search: one after compaction has renumbered positions, one over random insertions,
 * replacements and removals.
 */
#include "search/search_index.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "random_text.hpp"
#include "search_reference.hpp"

namespace brivane::search {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixture holds one index, and add forwards straight to indexEntry, so each test reads as a
// list of records.
class SearchIndexTest : public ::testing::Test {
 protected:
  void add(const std::string& id, const std::string& title, const std::string& content) {
    index.indexEntry(id, title, content);
  }
  SearchIndex index;
};

TEST_F(SearchIndexTest, IgnoresCaseAndAccentsAndMatchesInsideWords) {
  add("ete", "Été", "");
  add("eleve", "", "un élève attentif");
  add("naive", "Naive idée", "");
  add("achat", "Courses", "un achat");
  EXPECT_THAT(index.search("ete"), ElementsAre("ete"));
  EXPECT_THAT(index.search("ELEVE"), ElementsAre("eleve"));
  EXPECT_THAT(index.search("naïve"), ElementsAre("naive"));
  EXPECT_THAT(index.search("chat"), ElementsAre("achat"));
  // "ve" occurs inside both élève and naive, and the ids come back in insertion order, not ranked.
  EXPECT_THAT(index.search("ve"), ElementsAre("eleve", "naive"));
}

TEST_F(SearchIndexTest, EveryTermMustOccurInTitleOrTextInAnyOrder) {
  add("both", "Café du matin", "une crème brûlée");
  add("title-only", "Café", "thé");
  add("joined", "cafécrème", "");
  // Terms are substrings, so "cafecreme" in the joined title holds both terms.
  EXPECT_THAT(index.search("café crème"), ElementsAre("both", "joined"));
  EXPECT_THAT(index.search("creme CAFE"), ElementsAre("both", "joined"));
  // The title and the text are joined by a space: a term never spans both.
  add("split", "caf", "e");
  // "title-only" now matches on its title alone, while "split" folds to "caf e" and stays out.
  EXPECT_THAT(index.search("cafe"), ElementsAre("both", "title-only", "joined"));
}

TEST_F(SearchIndexTest, PunctuationSplitsTerms) {
  add("a", "L'été", "");
  add("b", "été", "");
  // The apostrophe folds to a space, giving two terms; "b" has no "l" anywhere, so only "a"
  // matches.
  EXPECT_THAT(searchTerms("l'été").value(), ElementsAre("l", "ete"));
  EXPECT_THAT(index.search("l'été"), ElementsAre("a"));
}

TEST_F(SearchIndexTest, AQueryWithoutTermsMatchesEveryEntryAndWhiteSpaceIsNoSearch) {
  add("a", "un", "");
  add("b", "deux", "");
  // Each of these queries folds only to spaces or dropped marks, so it has no terms and matches
  // every entry. Queries made only of white space give no result at all.
  for (const char* query : {"?!", " « » ", "😊", "\u0301"}) EXPECT_THAT(index.search(query), ElementsAre("a", "b")) << query;
  for (const char* query : {"", "   ", "\u00A0\t\n\u3000"}) EXPECT_THAT(index.search(query), IsEmpty()) << query;
  // searchTerms returns nullopt for white space only, U+2028 included, and an empty list for
  // punctuation only.
  EXPECT_FALSE(searchTerms(" \u2028 ").has_value());
  EXPECT_THAT(searchTerms("«»").value(), IsEmpty());
}

TEST_F(SearchIndexTest, LettersThatStayWholeAndOtherScriptsAreFound) {
  add("coeur", "Mon cœur", "");
  add("oeuvre", "", "un chef-d'œuvre");
  add("aether", "Æther", "");
  add("strasse", "", "Hauptstraße 5");
  add("japon", "旅行", "日本の夏");
  add("coree", "", "한국 여행");
  add("grece", "ΟΔΟΣ", "");
  add("russie", "Москва", "");
  add("oslo", "Ørsted", "");
  const struct {
    const char* query;
    std::vector<std::string> ids;
  } cases[] = {
      {"coeur", {"coeur"}},       {"cœur", {"coeur"}},        {"oeuvre", {"oeuvre"}}, {"aether", {"aether"}},
      {"æther", {"aether"}},      {"strasse", {"strasse"}},   {"STRASSE", {"strasse"}}, {"日本", {"japon"}},
      {"夏 旅行", {"japon"}},     {"한국", {"coree"}},        {"여", {"coree"}},        {"οδος", {"grece"}},
      {"ΟΔΟ", {"grece"}},         {"москва", {"russie"}},     {"ск", {"russie"}},       {"orsted", {"oslo"}},
      {"中国", {}},               {"κ", {}},
  };
  // EXPECT_EQ on vectors also checks the order, and the last two queries occur in no record.
  for (const auto& c : cases) EXPECT_EQ(index.search(c.query), c.ids) << c.query;
}

TEST_F(SearchIndexTest, ResultsFollowFirstInsertionAndReplacingKeepsThePlace) {
  add("1", "pomme", "");
  add("2", "pomme", "");
  add("3", "pomme", "");
  add("1", "pomme rouge", "");  // replaced in its place
  EXPECT_THAT(index.search("pomme"), ElementsAre("1", "2", "3"));
  add("2", "poire", "");  // no longer holds the word
  EXPECT_THAT(index.search("pomme"), ElementsAre("1", "3"));
  index.removeFromIndex("1");
  index.removeFromIndex("unknown");
  EXPECT_THAT(index.search("pomme"), ElementsAre("3"));
  add("1", "pomme", "");  // back, at the end
  EXPECT_THAT(index.search("pomme"), ElementsAre("3", "1"));
  // size counts live entries only: 1, 3 and the re-added 1.
  EXPECT_EQ(index.size(), 3u);
}

TEST_F(SearchIndexTest, PositionsKeepTheirRecordsAndRemovalsLeaveHoles) {
  add("a", "Été", "");
  add("b", "Été", "");
  add("c", "Hiver", "");
  // The generation is taken before the removal, to show that holes and re-insertions alone do not
  // renumber positions.
  const std::uint32_t generation = index.generation();
  index.removeFromIndex("b");
  add("a", "Automne", "");
  add("b", "Été", "");
  std::vector<std::string> positions;
  index.forEachPosition(0, [&positions](std::string_view id) { positions.emplace_back(id); });
  // Position 1 is the hole left by b and reads as an empty id. The replaced a keeps position 0,
  // and the re-added b takes the new position 3.
  EXPECT_THAT(positions, ElementsAre("a", "", "c", "b"));
  EXPECT_EQ(index.positionCount(), 4u);
  EXPECT_EQ(index.generation(), generation);
  // Bits 0 to 3: a query without terms marks every record but the hole; white space marks none.
  EXPECT_THAT(index.matchingRecords("?!"), ElementsAre(0b1101u));
  // a was renamed Automne, so only position 3 still holds "Été", giving bit 3 alone.
  EXPECT_THAT(index.matchingRecords("ete"), ElementsAre(0b1000u));
  // The bitmap comes back as a vector of words; four positions fit in the single word shown.
  EXPECT_THAT(index.matchingRecords(" "), ElementsAre(0u));
}

// Removing three entries in every four out of 6000 leaves most positions empty. The results must
// still equal the reference, and the generation must change because positions are renumbered.
TEST(SearchIndexCompaction, StaysExactWhenRemovalsLeaveMostOfItEmpty) {
  SearchIndex index;
  const auto id = [](int i) { return "e" + std::to_string(i); };
  for (int i = 0; i < 6000; ++i) index.indexEntry(id(i), "mot" + std::to_string(i), i % 2 == 0 ? "pair" : "impair");
  const std::uint32_t generation = index.generation();
  for (int i = 0; i < 6000; ++i) {
    if (i % 4 != 0) index.removeFromIndex(id(i));
  }
  // Every eighth survivor is replaced in place, and e1, removed above, comes back and must sort
  // last.
  for (int i = 0; i < 6000; i += 8) index.indexEntry(id(i), "renomme" + std::to_string(i), "");
  index.indexEntry(id(1), "mot1", "pair");

  // What is left, in index order: every fourth entry (every eighth renamed), then e1 again.
  std::vector<reference::Record> records;
  for (int i = 0; i < 6000; i += 4) {
    records.push_back(i % 8 == 0 ? reference::Record{id(i), "renomme" + std::to_string(i), ""}
                                 : reference::Record{id(i), "mot" + std::to_string(i), "pair"});
  }
  records.push_back({id(1), "mot1", "pair"});
  for (const char* query : {"pair", "mot1", "renomme", "mot 8", "e"}) {
    EXPECT_EQ(index.search(query), reference::search(records, query)) << query;
  }
  EXPECT_EQ(index.size(), records.size());
  // The positions were renumbered: the page must read them again.
  EXPECT_NE(index.generation(), generation);
}

// The index against the method as described, over random texts and random insertions,
// replacements and removals, with queries cut from the texts.
TEST(SearchIndexAgainstReference, GivesTheSameResultsOnARandomCorpus) {
  // The fixed seed makes the run repeatable, and drawing ids from only 600 makes the 4000 steps
  // often replace or remove an existing id.
  testing::RandomText random(2024);
  SearchIndex index;
  std::vector<reference::Record> records;
  for (int step = 0; step < 4000; ++step) {
    const std::string id = "id" + std::to_string(random.pick(600));
    const auto existing = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.id == id; });
    // About one step in eight removes an entry, and the id may be absent from both the records and
    // the index.
    if (random.pick(8) == 0) {
      if (existing != records.end()) records.erase(existing);
      index.removeFromIndex(id);
    } else {
      reference::Record record{id, random.text(3), random.text(25)};
      // A replacement is updated in place in the reference list, which mirrors the index's rule
      // that replacing keeps the position.
      if (existing != records.end()) *existing = record;
      else records.push_back(record);
      index.indexEntry(record.id, record.title, record.content);
    }
    // A query is checked every 20 steps, and ASSERT stops at the first difference, printing the
    // query and the step.
    if (step % 20 == 0) {
      const std::string query = random.query(records);
      ASSERT_EQ(index.search(query), reference::search(records, query)) << "query: " << query << " at step " << step;
    }
  }
}

}  // namespace
}  // namespace brivane::search
