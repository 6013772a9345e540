/*
 * Tests DownloadFile, which writes a download into a folder under a hidden temporary name and
 * gives it its final name only on commit, and numberedFileName, which builds the " (n)" variant of
 * a name. The fixture's save helper opens, writes and commits one file and returns the name it
 * got, so repeated saves of one name show the numbering at work.
 */
#include "export/download_file.hpp"

#include <gtest/gtest.h>

#include "support/file_contents.hpp"
#include "support/temp_dir.hpp"

namespace brivane::exporting {
namespace {

namespace fs = std::filesystem;

class DownloadFileTest : public ::testing::Test {
 protected:
  testing::TempDir temp_;
  // The accented folder name checks that non-ASCII paths work; the folder does not exist before
  // the first save.
  fs::path folder_ = temp_.path() / "Téléchargements";

  std::string save(const std::string& name, const std::string& text) {
    DownloadFile file(folder_, name);
    std::fputs(text.c_str(), file.stream());
    // commit returns the name actually used, which can differ from the one asked for when that
    // name is taken.
    return file.commit();
  }
};

TEST(NumberedFileNameTest, PutsTheNumberBeforeTheExtension) {
  EXPECT_EQ(numberedFileName("journal-export-2025-03-14.json", 1), "journal-export-2025-03-14.json");
  EXPECT_EQ(numberedFileName("journal-export-2025-03-14.json", 2), "journal-export-2025-03-14 (2).json");
  EXPECT_EQ(numberedFileName("journal-complet-2025-03-14.zip", 13), "journal-complet-2025-03-14 (13).zip");
  // A name without a dot gets the number at its end; number 1 leaves a name unchanged.
  EXPECT_EQ(numberedFileName("notes", 3), "notes (3)");
}

TEST_F(DownloadFileTest, NeverOverwritesAnExistingFile) {
  EXPECT_EQ(save("journal.json", "premier"), "journal.json");  // the folder is created on the way
  EXPECT_EQ(save("journal.json", "deuxième"), "journal (2).json");
  EXPECT_EQ(save("journal.json", "troisième"), "journal (3).json");
  EXPECT_EQ(testing::folderListing(folder_), (std::vector<std::string>{"journal (2).json", "journal (3).json", "journal.json"}));
  EXPECT_EQ(testing::fileBytes(folder_ / "journal.json"), "premier");
  EXPECT_EQ(testing::fileBytes(folder_ / "journal (2).json"), "deuxième");
  EXPECT_EQ(testing::fileBytes(folder_ / "journal (3).json"), "troisième");
}

TEST_F(DownloadFileTest, ShowsNothingUnderTheFinalNameUntilCommittedAndLeavesNothingWhenAbandoned) {
  {
    DownloadFile file(folder_, "journal.zip");
    std::fputs("à moitié", file.stream());
    // Flushing pushes the half-written bytes to disk, so the listing sees the file while the
    // writer is still open.
    std::fflush(file.stream());
    const auto listing = testing::folderListing(folder_);
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0].rfind(".journal.zip.", 0), 0u) << listing[0];  // hidden while written
  }
  // Leaving the scope without commit removes the temporary file, so the folder is empty again.
  EXPECT_TRUE(testing::folderListing(folder_).empty());
}

}  // namespace
}  // namespace brivane::exporting
