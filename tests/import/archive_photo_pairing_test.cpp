// Which entry and which listed photo each photo file of a complete archive is.
#include "import/archive_photo_pairing.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "import/derived_id.hpp"

namespace brivane::importing {
namespace {

// stopRequested counts each question and says stop once the count passes stopAfter; the counter is
// mutable because the query is const.
struct StoppingJob final : JobContext {
  explicit StoppingJob(int stopAfter) : stopAfter(stopAfter) {}
  void setProgress(int) override {}
  bool stopRequested() const override { return ++asked > stopAfter; }
  int stopAfter;
  mutable int asked = 0;
};

// Members carry only a name here; the second field is 0 for all of them.
std::vector<ZipArchiveReader::Member> membersNamed(const std::vector<std::string>& names) {
  std::vector<ZipArchiveReader::Member> members;
  for (const std::string& name : names) members.push_back({name, 0});
  return members;
}

store::Entry entryListing(std::string id, std::vector<std::string> photoIds) {
  store::Entry entry;
  entry.id = std::move(id);
  entry.photoIds = std::move(photoIds);
  return entry;
}

const std::string kPhotos = "journal-complet/photos/";
const std::string kEntries = "journal-complet/entrées/";

// The members' positions in the list become each result's member index, so folders, JSON and
// Markdown files take up indices 0–3 and 9 without appearing in the result.
TEST(ArchivePhotoPairing, GivesEachFileTheListedPhotoItNamesInTheEntrysOrder) {
  const std::vector<store::Entry> entries = {
      entryListing("e1", {"7b0d4e55-0000-4000-8000-000000000002", "3f2a9c1e-0000-4000-8000-000000000001",
                          "3f2a9c1e-0000-4000-8000-00000000000f", "ab"}),
      entryListing("e2", {"3f2a9c1e-0000-4000-8000-000000000001"}),
  };
  // A name ends with a photo-id prefix, and a "-2" suffix picks the second listed photo with that
  // prefix in the entry's order: …001 first, …00f second.
  const auto paired = pairPhotosWithEntries(
      membersNamed({"journal-complet/", kPhotos, kEntries, "journal-complet/données.json",
                    kPhotos + "2025-03-14-port-3f2a9c1e.webp", kPhotos + "2025-03-14-port-3f2a9c1e-2.webp",
                    kPhotos + "2025-03-14-port-7b0d4e55.webp", kPhotos + "2025-03-14-port-ab.webp",
                    kPhotos + "2025-03-14-port-12345678.webp", kEntries + "2025-03-14-port.md",
                    kPhotos + "2025-03-14-sans-titre-3f2a9c1e.webp", kEntries + "2025-03-14-sans-titre.md"}),
      entries, StoppingJob(1'000));

  struct Expected {
    std::string id, entryId, fileName;
    std::size_t member;
  };
  const std::vector<Expected> expected = {
      {"3f2a9c1e-0000-4000-8000-000000000001", "e1", "2025-03-14-port-3f2a9c1e.webp", 4},
      {"3f2a9c1e-0000-4000-8000-00000000000f", "e1", "2025-03-14-port-3f2a9c1e-2.webp", 5},
      {"7b0d4e55-0000-4000-8000-000000000002", "e1", "2025-03-14-port-7b0d4e55.webp", 6},
      {"ab", "e1", "2025-03-14-port-ab.webp", 7},
      // Named by no listed photo: an id of its own, the same at the next import.
      {derivedId("e1/2025-03-14-port-12345678.webp"), "e1", "2025-03-14-port-12345678.webp", 8},
      // Another entry may list a photo of the same prefix: each document takes its own.
      {"3f2a9c1e-0000-4000-8000-000000000001", "e2", "2025-03-14-sans-titre-3f2a9c1e.webp", 10},
  };
  // Results come in member order: 4, 5, 6, 7, 8, 10.
  ASSERT_EQ(paired.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].fileName);
    EXPECT_EQ(paired[i].id, expected[i].id);
    EXPECT_EQ(paired[i].entryId, expected[i].entryId);
    EXPECT_EQ(paired[i].fileName, expected[i].fileName);
    EXPECT_EQ(paired[i].member, expected[i].member);
  }
}

// Twenty thousand photos of one entry, their files in the reverse of the entry's order, and as
// many files it does not list: each finds its own.
std::vector<store::Entry> oneEntryWithManyPhotos(std::vector<std::string>& names, int count) {
  // Ids are i in eight hex digits, e.g. 255 gives "000000ff-0000-4000-8000-000000000000", so each
  // file name's prefix fits one id exactly.
  std::vector<std::string> ids;
  for (int i = 0; i < count; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-000000000000", i);
    ids.push_back(id);
  }
  // Files are listed last id first, so file i names id count-1-i.
  for (int i = count - 1; i >= 0; --i) names.push_back(kPhotos + "jour-" + ids[i].substr(0, 8) + ".webp");
  // These names end in "x", which is not a hex digit, so no listed id matches them and each gets a
  // derived id.
  for (int i = 0; i < count; ++i) names.push_back(kPhotos + "jour-autre-" + std::to_string(i) + "x.webp");
  names.push_back(kEntries + "jour.md");
  return {entryListing("e1", ids)};
}

TEST(ArchivePhotoPairing, PairsTheManyPhotosOfOneEntry) {
  std::vector<std::string> names;
  const auto entries = oneEntryWithManyPhotos(names, 20'000);
  const auto paired = pairPhotosWithEntries(membersNamed(names), entries, StoppingJob(1'000'000));
  ASSERT_EQ(paired.size(), 40'000u);
  // paired[i] comes from file i, which names the entry's id 19999-i.
  for (int i = 0; i < 20'000; ++i) EXPECT_EQ(paired[i].id, entries[0].photoIds[19'999 - i]) << i;
  // The first unlisted file's id is derived from "e1/" and its file name.
  EXPECT_EQ(paired[20'000].id, derivedId("e1/jour-autre-0x.webp"));
}

TEST(ArchivePhotoPairing, StopsAsSoonAsTheJobIsAskedTo) {
  std::vector<std::string> names;
  const auto entries = oneEntryWithManyPhotos(names, 20'000);
  const StoppingJob job(100);
  EXPECT_THROW(pairPhotosWithEntries(membersNamed(names), entries, job), std::runtime_error);
  // Exactly 101 questions: the job was asked once past its limit, and the pairing stopped at that
  // first stop request.
  EXPECT_EQ(job.asked, 101);
}

}  // namespace
}  // namespace brivane::importing
