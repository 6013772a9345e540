// The per-record merge of two devices' libraries: the same result whichever side is "ours", a
// deletion never undone, concurrent changes decided by one rule, tags of one name made one; and
// the library file's form, the earlier one included.
#include <gtest/gtest.h>

#include "common/parse_json.hpp"
#include "sync/library_merge.hpp"

namespace brivane::sync {
namespace {

using store::LibraryState;

// createdAt is fixed at 1 so records differ only in the fields a case sets.
store::Versioned<store::Folder> folder(const std::string& id, const std::string& name, const std::string& color,
                                       std::int64_t version = 0) {
  return {.record = {.id = id, .name = name, .color = color, .createdAt = 1}, .version = version};
}

store::Versioned<store::Tag> tag(const std::string& id, const std::string& name, std::int64_t version = 0) {
  return {.record = {.id = id, .name = name}, .version = version};
}

// Keyed by id, so a repeated id keeps the last record given.
LibraryState withFolders(std::initializer_list<store::Versioned<store::Folder>> folders) {
  LibraryState library;
  for (const auto& one : folders) library.folders[one.record.id] = one;
  return library;
}

LibraryState withTags(std::initializer_list<store::Versioned<store::Tag>> tags) {
  LibraryState library;
  for (const auto& one : tags) library.tags[one.record.id] = one;
  return library;
}

// Takes the library by value and returns the changed copy, so cases can be built in one
// expression.
template <typename Change>
LibraryState changed(LibraryState library, Change change) {
  change(library);
  return library;
}

struct MergeCase {
  const char* name;
  LibraryState ours;
  LibraryState theirs;
  LibraryState merged;
};

// Each expected result must hold for both orders of the sides and when merged again, as the test
// below checks.
const MergeCase kCases[] = {
    {"the only side that holds a record gives it", withFolders({folder("f1", "Voyages", "#3b82f6")}), {},
     withFolders({folder("f1", "Voyages", "#3b82f6")})},
    {"a rename wins over the version it renamed", withFolders({folder("f1", "Voyages", "#3b82f6")}),
     withFolders({folder("f1", "Vacances", "#3b82f6", 1)}), withFolders({folder("f1", "Vacances", "#3b82f6", 1)})},
    {"two renames of one version: the greater text", withTags({tag("t1", "océan", 1)}), withTags({tag("t1", "mer bleue", 1)}),
     withTags({tag("t1", "océan", 1)})},
    {"a rename and a recolour of one version: one record, the greater text",
     withFolders({folder("f1", "Voyages", "#ef4444", 1)}), withFolders({folder("f1", "Vacances", "#3b82f6", 1)}),
     withFolders({folder("f1", "Voyages", "#ef4444", 1)})},
    {"more changes win over fewer", withFolders({folder("f1", "Z", "#3b82f6", 1)}), withFolders({folder("f1", "A", "#3b82f6", 2)}),
     withFolders({folder("f1", "A", "#3b82f6", 2)})},
    {"a deletion wins over a later rename",
     changed(LibraryState{}, [](LibraryState& l) { l.deletedFolders = {"f1"}; }),
     withFolders({folder("f1", "Renommé", "#3b82f6", 4)}),
     changed(LibraryState{}, [](LibraryState& l) { l.deletedFolders = {"f1"}; })},
    {"deletions of both sides add up",
     changed(withTags({tag("t1", "mer"), tag("t2", "ski")}), [](LibraryState& l) {
       l.tags.erase("t1");
       l.deletedTags = {"t1"};
       l.deletedPhotos = {"p1"};
     }),
     changed(withTags({tag("t1", "mer"), tag("t2", "ski")}), [](LibraryState& l) {
       l.tags.erase("t2");
       l.deletedTags = {"t2"};
       l.deletedPhotos = {"p2"};
     }),
     changed(LibraryState{}, [](LibraryState& l) {
       l.deletedTags = {"t1", "t2"};
       l.deletedPhotos = {"p1", "p2"};
     })},
    {"tags of one name ignoring case and accents: the lower id stays", withTags({tag("t2", "Été")}),
     withTags({tag("t1", "ete"), tag("t3", "hiver")}), changed(withTags({tag("t1", "ete"), tag("t3", "hiver")}), [](LibraryState& l) {
       l.deletedTags = {"t2"};
       l.mergedTags = {{"t2", "t1"}};
     })},
    {"two merges of one tag: the lower id counts",
     changed(LibraryState{}, [](LibraryState& l) {
       l.deletedTags = {"t5"};
       l.mergedTags = {{"t5", "t3"}};
     }),
     changed(LibraryState{}, [](LibraryState& l) {
       l.deletedTags = {"t5"};
       l.mergedTags = {{"t5", "t2"}};
     }),
     changed(LibraryState{}, [](LibraryState& l) {
       l.deletedTags = {"t5"};
       l.mergedTags = {{"t5", "t2"}};
     })},
};

TEST(LibraryMerge, GivesOneResultWhicheverSideIsOurs) {
  for (const MergeCase& c : kCases) {
    EXPECT_EQ(mergeLibraries(c.ours, c.theirs), c.merged) << c.name;
    EXPECT_EQ(mergeLibraries(c.theirs, c.ours), c.merged) << c.name << " (sides swapped)";
    // Merging the result with one side again must leave it unchanged.
    EXPECT_EQ(mergeLibraries(c.merged, c.ours), c.merged) << c.name << " (merged again)";
  }
}

TEST(LibraryMerge, FoldsCaseAndAccentsOfTagNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Été", "ete"}, {"MER", "mer"}, {"Ça va", "ca va"}, {"Noël", "noel"}, {"ÉTÉ", "ete"}, {"naïve", "naive"}};
  for (const auto& [name, folded] : cases) EXPECT_EQ(foldedName(name), folded) << name;
  // Folding removes accents but keeps letters, so "mère" becomes "mere" and still differs from
  // "mer".
  EXPECT_NE(foldedName("mer"), foldedName("mère"));
}

// With no versions or deletion keys, every record reads at version 0, and the colour "#3B82F6"
// comes back in lower case.
TEST(LibraryFile, AFileOfTheEarlierFormReadsAsVersionZeroWithoutDeletions) {
  const LibraryState read = libraryFromJson(parseJson(R"({
    "folders": [{"id": "f1", "name": "Voyages", "color": "#3B82F6", "createdAt": 1}],
    "tags": [{"id": "t1", "name": "été"}]
  })"));
  EXPECT_EQ(read, changed(withFolders({folder("f1", "Voyages", "#3b82f6")}), [](LibraryState& l) { l.tags["t1"] = tag("t1", "été"); }));
}

TEST(LibraryFile, KeepsVersionsDeletionsAndMergesAndWritesNothingEmpty) {
  LibraryState library = withFolders({folder("f1", "Voyages", "#3b82f6", 3), folder("f2", "Travail", "#ef4444")});
  library.tags["t1"] = tag("t1", "mer", 2);
  library.deletedFolders = {"f9"};
  library.deletedTags = {"t4"};
  library.deletedPhotos = {"p1"};
  library.mergedTags = {{"t4", "t1"}};
  const store::Json json = toJson(library);
  // Only versions other than 0 are written: f2 at version 0 is absent from the map.
  EXPECT_EQ(json["versions"], store::Json::parse(R"({"folders": {"f1": 3}, "tags": {"t1": 2}})"));
  EXPECT_EQ(libraryFromJson(json), library);

  // At version 0 with no deletions or merges, only "folders" (even empty) and "tags" are written.
  const store::Json plain = toJson(withTags({tag("t1", "mer")}));
  EXPECT_EQ(plain, store::Json::parse(R"({"folders": [], "tags": [{"id": "t1", "name": "mer"}]})"));
}

TEST(LibraryFile, RefusesAFileThatIsNotALibrary) {
  // Refused in turn: a top-level array, folders as an object, a negative version, a version given
  // as text, a numeric photo id, a numeric merge target, and an id holding a path.
  const char* files[] = {
      R"([])",
      R"({"folders": {}})",
      R"({"tags": [{"id": "t1", "name": "mer"}], "versions": {"tags": {"t1": -1}}})",
      R"({"tags": [{"id": "t1", "name": "mer"}], "versions": {"tags": {"t1": "2"}}})",
      R"({"deleted": {"photos": [1]}})",
      R"({"mergedTags": {"t1": 2}})",
      R"({"tags": [{"id": "../x", "name": "mer"}]})",
  };
  for (const char* file : files) EXPECT_ANY_THROW(libraryFromJson(parseJson(file))) << file;
}

}  // namespace
}  // namespace brivane::sync
