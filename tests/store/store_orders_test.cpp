// The orders and filters of getEntries, getFolders and getTags, and the UTF-16 key order.
#include <array>

#include "store/journal_fixture.hpp"
#include "store/utf16_order.hpp"

namespace brivane::store {
namespace {

using Ids = std::vector<std::string>;

// Adds nothing to JournalTest; the tests below reach the journal only through the fixture's db().
class StoreOrders : public JournalTest {};

TEST(Utf16Order, DiffersFromUtf8ByteOrderBeyondBmp) {
  // U+FF21 (EF BC A1 in UTF-8) against U+1F600 (F0 9F 98 80; D83D DE00 in UTF-16).
  const std::string fullwidthA = "\uFF21";
  const std::string emoji = "\U0001F600";
  EXPECT_LT(fullwidthA.compare(emoji), 0);  // UTF-8 byte order: U+FF21 first
  // In UTF-16 the first code units are 0xFF21 and 0xD83D, and 0xFF21 is the larger, so the order
  // that UTF-8 bytes give (0xEF before 0xF0) is reversed.
  EXPECT_GT(compareUtf16Order(fullwidthA, emoji), 0);
  // Each row gives the sign compare(a, b) must have, and the loop also checks that swapping the
  // two gives the opposite sign. The rows around the surrogate block pin the UTF-16 quirk: U+D7FF
  // sorts before U+10000 (units D800 DC00), but U+E000 sorts after it, and U+FFFF after U+10FFFF
  // (DBFF DFFF). "Z" before "a" (0x5A < 0x61) shows that no case folding is done.
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Z", "a", -1},           {"z", "é", -1},           {"a", "ab", -1},     {"", "a", -1},
      {"abc", "abc", 0},        {"\uD7FF", "\U00010000", -1}, {"\uE000", "\U00010000", 1},
      {"\U0001F600", "\U0001F601", -1}, {"x\uFFFF", "x\U0010FFFF", 1},
  };
  for (const auto& c : cases) {
    const int result = compareUtf16Order(c.a, c.b);
    // (result > 0) - (result < 0) maps any negative or positive return to -1 or 1, so
    // compareUtf16Order may return a value of any size.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    const int reverse = compareUtf16Order(c.b, c.a);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

TEST_F(StoreOrders, NamesSortByUtf16CodeUnitsThenById) {
  const auto folder = [](std::string id, std::string name) {
    return Folder{.id = std::move(id), .name = std::move(name), .color = "#3b82f6", .createdAt = 1};
  };
  db().saveFolder(folder("f1", "\uFF21"));
  db().saveFolder(folder("f2", "\U0001F600"));
  db().saveFolder(folder("f3", "été"));
  db().saveFolder(folder("f4", "Zoo"));
  // f6 is saved before f5 under the same name, so the expected f5, f6 can only come from the
  // ascending id tiebreak, not from insertion order.
  db().saveFolder(folder("f6", "zoo"));
  db().saveFolder(folder("f5", "zoo"));
  Ids names;
  for (const Folder& f : db().getFolders()) names.push_back(f.id);
  // "Zoo" leads because 'Z' (0x5A) is below 'z' (0x7A); "été" follows with 0xE9; the emoji's first
  // unit 0xD83D is below 0xFF21, so f2 precedes f1.
  EXPECT_EQ(names, (Ids{"f4", "f5", "f6", "f3", "f2", "f1"}));

  db().saveTag(Tag{.id = "b", .name = "travail"});
  db().saveTag(Tag{.id = "a", .name = "travail"});
  db().saveTag(Tag{.id = "c", .name = "Amis"});
  Ids tags;
  for (const Tag& t : db().getTags()) tags.push_back(t.id);
  // "Amis" sorts first, then the two equal "travail" names by ascending id, a before b.
  EXPECT_EQ(tags, (Ids{"c", "a", "b"}));
}

TEST_F(StoreOrders, BaseListsAndTheirOrders) {
  const auto save = [&](std::string id, TimeMs created, std::optional<std::string> folder, std::optional<std::string> mood) {
    Entry e = entry(std::move(id), created);
    e.folderId = std::move(folder);
    e.mood = std::move(mood);
    db().saveEntry(e);
  };
  save("b", 2000, "work", "calm");
  save("d", 2000, "home", "calm");
  save("a", 3000, "work", std::nullopt);
  save("c", 1000, std::nullopt, "calm");
  save("\U0001F600", 2000, "work", "sad");
  save("\uFF21", 2000, "work", "sad");

  // Unfiltered, "a" at 3000 leads, the four entries at 2000 follow by descending UTF-16 id (FF21 >
  // D83D > 'd' > 'b'), and "c" at 1000 is last. With a folder or mood set, the rows expect
  // descending id alone, whatever the date: in the "work" row "a", the newest, comes last. In the
  // mood-and-folder row "d" (home) and "c" (no folder) appear, because mood alone decides which
  // entries remain.
  const struct {
    const char* name;
    EntryFilter filter;
    Ids expected;
  } cases[] = {
      {"no filter: newest first, equal times by descending id in UTF-16 order",
       {}, {"a", "\uFF21", "\U0001F600", "d", "b", "c"}},
      {"folder: descending id, entries without folder left out",
       {.folderId = "work"}, {"\uFF21", "\U0001F600", "b", "a"}},
      {"mood replaces folder", {.folderId = "work", .mood = "calm"}, {"d", "c", "b"}},
      {"mood alone", {.mood = "sad"}, {"\uFF21", "\U0001F600"}},
      {"unknown folder", {.folderId = "none"}, {}},
      {"empty texts count as absent", {.folderId = "", .mood = ""}, {"a", "\uFF21", "\U0001F600", "d", "b", "c"}},
      {"date bounds are inclusive", {.dateFrom = 2000, .dateTo = 2000}, {"\uFF21", "\U0001F600", "d", "b"}},
      {"date bounds inside a folder keep the folder order", {.folderId = "work", .dateFrom = 2500}, {"a"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ids(db().getEntries(c.filter)), c.expected) << c.name;
  }
}

TEST_F(StoreOrders, QueryIgnoresCaseButNotAccents) {
  Entry upper = entry("1");
  upper.title = "Une JOURNÉE au CAFÉ";
  Entry accented = entry("2");
  accented.content = "le café était froid";
  Entry plain = entry("3");
  plain.content = "cafe sans accent";
  Entry sigma = entry("4");
  sigma.title = "\u039F\u0394\u039F\u03A3";  // ΟΔΟΣ
  // All four share the dateCreated that entry() gives, so every list below is ordered by id alone.
  for (const Entry& e : {upper, accented, plain, sigma}) db().saveEntry(e);

  const struct {
    const char* query;
    Ids expected;
  } cases[] = {
      {"café", {"2", "1"}},  // same dateCreated: descending id
      {"CAFÉ", {"2", "1"}},
      {"cafe", {"3"}},
      {"journée", {"1"}},
      // Default lower-casing, as JavaScript's: a word-final capital sigma becomes ς, not σ.
      {"\u03BF\u03B4\u03BF\u03C3", {}},
      {"\u03BF\u03B4\u03BF\u03C2", {"4"}},
      {"\u039F\u0394\u039F\u03A3", {"4"}},
      {"introuvable", {}},
  };
  // The upper-case ΟΔΟΣ query still finds entry 4: it is lower-cased by the same rule, so its
  // final Σ also becomes ς.
  for (const auto& c : cases) {
    EXPECT_EQ(ids(db().getEntries(EntryFilter{.query = c.query})), c.expected) << c.query;
  }
}

TEST_F(StoreOrders, TagsFilterKeepsEntriesCarryingEveryTag) {
  const auto tagged = [&](std::string id, std::vector<std::string> tags) {
    Entry e = entry(std::move(id));
    e.tags = std::move(tags);
    db().saveEntry(e);
  };
  tagged("1", {"a", "b"});
  tagged("2", {"b"});
  tagged("3", {"b", "c", "a"});
  tagged("4", {"a", "a"});
  EXPECT_EQ(ids(db().getEntries(EntryFilter{.tags = {"a", "b"}})), (Ids{"3", "1"}));
  // Entry 4 lists "a" twice yet appears once, so a repeated tag in an entry does not repeat its
  // row.
  EXPECT_EQ(ids(db().getEntries(EntryFilter{.tags = {"a"}})), (Ids{"4", "3", "1"}));
  // entry() titles each entry "title <id>", so the query and the tag narrow the list together to
  // entry 3.
  EXPECT_EQ(ids(db().getEntries(EntryFilter{.query = "title 3", .tags = {"c"}})), (Ids{"3"}));
  // Replacing an entry replaces its keys in the tags index.
  tagged("1", {"c"});
  EXPECT_EQ(ids(db().getEntries(EntryFilter{.tags = {"a", "b"}})), (Ids{"3"}));
}

TEST_F(StoreOrders, EntriesJsonIsTheSameListAsTheRecords) {
  Entry e = entry("1");
  e.location = PlaceInfo{.city = "Paris", .country = "FR", .lat = 48.0, .lon = 2.5};
  db().saveEntry(e);
  db().saveEntry(entry("2", 5));
  // Entry 1 (dateCreated 1000) comes before entry 2 (5), the same order as getEntries; 48.0 is
  // written as 48, and entry 2 has no location key at all rather than a null.
  EXPECT_EQ(db().getEntriesJson(),
            R"([{"id":"1","title":"title 1","content":"content","dateCreated":1000,"dateModified":1000,"tags":[],)"
            R"("photoIds":[],"location":{"city":"Paris","country":"FR","lat":48,"lon":2.5}},)"
            R"({"id":"2","title":"title 2","content":"content","dateCreated":5,"dateModified":5,"tags":[],"photoIds":[]}])");
  EXPECT_EQ(db().getEntriesJson(EntryFilter{.folderId = "x"}), "[]");
}

TEST_F(StoreOrders, EntrySummariesAreTheListOfGetEntriesWithIdAndDateOnly) {
  Entry quoted = entry("q\"\\\u00e9\U0001F600", 7);
  quoted.folderId = "f";
  db().saveEntry(quoted);
  db().saveEntry(entry("a", 7));
  Entry filed = entry("b", 3);
  filed.folderId = "f";
  db().saveEntry(filed);
  // The quote and the backslash are escaped, while é and the emoji go out as raw UTF-8. The two
  // entries at 7 are in descending id order ('q' > 'a'), and "b" at 3 comes last.
  EXPECT_EQ(db().getEntrySummariesJson(),
            "[{\"id\":\"q\\\"\\\\\u00e9\U0001F600\",\"dateCreated\":7},"
            R"({"id":"a","dateCreated":7},{"id":"b","dateCreated":3}])");
  EXPECT_EQ(db().getEntrySummariesJson(EntryFilter{.folderId = "f"}),
            "[{\"id\":\"q\\\"\\\\\u00e9\U0001F600\",\"dateCreated\":7},"
            R"({"id":"b","dateCreated":3}])");
  EXPECT_EQ(db().getEntrySummariesJson(EntryFilter{.folderId = "x"}), "[]");
}

TEST_F(StoreOrders, EntryTextsAreReadAsOneSnapshotThatHoldsUpNothing) {
  Entry accented = entry("b", 5);
  accented.title = "Été \"à\" Paris";
  accented.content = "ligne 1\nligne 2 \U0001F600";
  db().saveEntry(accented);
  Entry withNul = entry("d", 1);
  // The explicit length of 12 (5 for "avant", the NUL, 3 for "apr", 2 for è, 1 for "s") keeps the
  // NUL and the bytes after it; a plain C-string constructor would stop at the NUL.
  withNul.content = std::string("avant\0apr\u00e8s", 12);
  db().saveEntry(withNul);
  db().saveEntry(entry("a", 5));
  db().saveEntry(entry("c", 9));
  std::vector<std::array<std::string, 3>> visited;
  db().forEachEntryText([&](std::string_view id, std::string_view title, std::string_view content) {
    visited.push_back({std::string(id), std::string(title), std::string(content)});
    // The journal stays open to everything else meanwhile; what is written now is not in the read.
    db().saveEntry(entry("new-" + std::string(id), 7));
    EXPECT_TRUE(db().getEntry("new-" + std::string(id)).has_value());
  });
  // Descending dateCreated: c at 9, then b and a, tied at 5, by descending id, then d at 1. None
  // of the four "new-" entries written during the walk is visited.
  const std::vector<std::array<std::string, 3>> expected = {
      {"c", "title c", "content"},
      {"b", "Été \"à\" Paris", "ligne 1\nligne 2 \U0001F600"},
      {"a", "title a", "content"},
      {"d", "title d", std::string("avant\0apr\u00e8s", 12)}};  // the text after a NUL too
  EXPECT_EQ(visited, expected);
  // The four stored entries plus the four written in the callback make 8, so each write went
  // through while the read was running.
  EXPECT_EQ(db().getEntries().size(), 8u);
}

TEST_F(StoreOrders, ExportAllListsByAscendingId) {
  db().saveEntry(entry("b", 1));
  db().saveEntry(entry("c", 3));
  db().saveEntry(entry("a", 2));
  db().saveFolder(Folder{.id = "f2", .name = "A", .color = "#000000", .createdAt = 1});
  db().saveFolder(Folder{.id = "f1", .name = "B", .color = "#000000", .createdAt = 1});
  db().saveTag(Tag{.id = "t2", .name = "a"});
  db().saveTag(Tag{.id = "t1", .name = "b"});
  const ExportData data = db().exportAll();
  EXPECT_EQ(ids(data.entries), (Ids{"a", "b", "c"}));
  // f1 comes first although its name "B" sorts after f2's "A", so the export ignores names and
  // orders by id alone.
  EXPECT_EQ(data.folders.front().id, "f1");
  EXPECT_EQ(data.tags.front().id, "t1");
}

}  // namespace
}  // namespace brivane::store
