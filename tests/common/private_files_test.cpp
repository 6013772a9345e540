/*
 * Checks two ways of keeping files to their owner. createPrivateFolder makes a folder and its
 * missing parents with mode 0700, and forces an existing folder to 0700 without touching its
 * parents. keepCreatedFilesPrivate sets a process mask under which new files come out 0600 and
 * folders 0700. The folder tests run under a zero umask, so only the function can clear the group
 * and other bits, and both kinds of test restore the previous mask because the mask is shared by
 * the whole process.
 */
#include "common/private_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "support/temp_dir.hpp"

namespace brivane {
namespace {

// Keeps the permission and special bits and strips the file type. Returns 0 when stat fails, which
// matches none of the expected modes.
mode_t modeOf(const std::filesystem::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// The mask of whoever started the process does not open the folders to others.
class PrivateFolder : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = umask(0); }
  void TearDown() override { umask(previous_); }
  const testing::TempDir temp;

 private:
  mode_t previous_ = 0;
};

TEST_F(PrivateFolder, CreatesTheFolderAndItsMissingParentsForItsOwnerAlone) {
  const std::filesystem::path folder = temp.path() / "home" / ".local" / "share" / "app.brivane.journal";
  createPrivateFolder(folder);
  const std::filesystem::path home = temp.path() / "home";
  for (const auto& path : {home, home / ".local", home / ".local" / "share", folder}) {
    EXPECT_EQ(modeOf(path), 0700u) << path;
  }
}

TEST_F(PrivateFolder, CorrectsAnExistingFolderButLeavesItsParentsAsTheyAre) {
  const std::filesystem::path parent = temp.path() / "shared";
  ASSERT_EQ(mkdir(parent.c_str(), 0755), 0);
  const std::filesystem::path folder = parent / "app.brivane.journal";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  createPrivateFolder(folder);
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(parent), 0755u);
}

TEST_F(PrivateFolder, AFileInTheWayIsAnErrorNamingThePath) {
  const std::filesystem::path file = temp.path() / "plain-file";
  // Creates an empty regular file. Asking for a folder at that path must fail with the path in the
  // message, and a path beneath the file fails with the system's "Not a directory" text.
  std::fclose(std::fopen(file.c_str(), "w"));
  EXPECT_THAT([&] { createPrivateFolder(file); },
              ::testing::ThrowsMessage<std::runtime_error>(::testing::HasSubstr(file.string())));
  EXPECT_THAT([&] { createPrivateFolder(file / "data"); },
              ::testing::ThrowsMessage<std::runtime_error>(::testing::HasSubstr("Not a directory")));
}

// Under the usual 022 mask, a file created with 0666 would be 0644, and a folder made with 0777
// would be 0755.
TEST(KeepCreatedFilesPrivate, NewFilesAndFoldersAreTheOwnersAlone) {
  const mode_t previous = umask(022);
  keepCreatedFilesPrivate();
  const testing::TempDir temp;
  std::fclose(std::fopen((temp.path() / "file").c_str(), "w"));
  ASSERT_EQ(mkdir((temp.path() / "folder").c_str(), 0777), 0);
  EXPECT_EQ(modeOf(temp.path() / "file"), 0600u);
  EXPECT_EQ(modeOf(temp.path() / "folder"), 0700u);
  umask(previous);
}

}  // namespace
}  // namespace brivane
