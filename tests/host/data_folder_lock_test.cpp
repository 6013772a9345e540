/*
 * Checks that taking a data-folder lock creates the folder and its lock file, and that a second
 * lock of the same folder is refused while the first is held and granted once it is released. A
 * lock can be given a patience: it then waits that long for the holder to let go before it gives
 * up. Folders that cannot be created fail as an ordinary error, not as a refusal. The
 * lockDataFolder form returns null in that case but still throws when the folder is held.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "host/data_folder_lock.hpp"
#include "support/temp_dir.hpp"

namespace brivane::host {
namespace {

using ::testing::HasSubstr;

TEST(DataFolderLockTest, CreatesTheFolderAndRefusesASecondHolderUntilReleased) {
  const brivane::testing::TempDir temp;
  const std::filesystem::path folder = temp.path() / "data" / "app.brivane.journal";
  // Held in an optional so that reset() can release it partway through the test, as a process
  // ending would.
  std::optional<DataFolderLock> first(std::in_place, folder);
  EXPECT_TRUE(std::filesystem::exists(folder / DataFolderLock::kFileName));
  try {
    DataFolderLock second(folder);
    FAIL() << "a second lock of one folder was granted";
  } catch (const DataFolderInUse& refused) {
    const std::string message = refused.what();
    EXPECT_THAT(message, HasSubstr(folder.string() + " is already in use by another Brivane process"));
    // Both locks live in this one process, so the holder's pid in the refusal is the test's own.
    EXPECT_THAT(message, HasSubstr("(pid " + std::to_string(getpid()) + ")"));
  }
  // Releasing the first lock must free the folder again, or the next line throws.
  first.reset();
  EXPECT_NO_THROW(DataFolderLock again(folder));
}

TEST(DataFolderLockTest, APatientLockWaitsForAHolderOnItsWayOutButNotForOneThatStays) {
  const brivane::testing::TempDir temp;
  const std::filesystem::path folder = temp.path() / "data";
  std::optional<DataFolderLock> leaving(std::in_place, folder);
  // The releaser drops the first lock about 200 ms in, well inside the successor's 10-second
  // patience, so the successor below succeeds.
  std::thread releaser([&leaving] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    leaving.reset();
  });
  EXPECT_NO_THROW(DataFolderLock successor(folder, std::chrono::seconds(10)));
  releaser.join();

  const DataFolderLock staying(folder);
  // A 120 ms patience expires while the staying lock is still held, so the wait ends in a refusal.
  EXPECT_THROW(DataFolderLock impatient(folder, std::chrono::milliseconds(120)), DataFolderInUse);
}

TEST(DataFolderLockTest, LocksOfDifferentFoldersDoNotMeet) {
  const brivane::testing::TempDir temp;
  const DataFolderLock one(temp.path() / "one");
  EXPECT_NO_THROW(DataFolderLock other(temp.path() / "other"));
}

TEST(DataFolderLockTest, FolderThatCannotBeCreatedIsAnErrorNotARefusal) {
  const brivane::testing::TempDir temp;
  const std::filesystem::path file = temp.path() / "plain-file";
  // An empty regular file, so that creating a folder beneath it must fail.
  std::fclose(std::fopen(file.c_str(), "w"));
  try {
    DataFolderLock lock(file / "data");
    FAIL() << "a folder under a plain file was locked";
  } catch (const DataFolderInUse&) {
    FAIL() << "reported as held by another process";
  } catch (const std::runtime_error& failure) {
    EXPECT_THAT(failure.what(), HasSubstr("cannot create the folder"));
  }
  // A process starting on such a folder goes on without a lock: its store then fails to open.
  EXPECT_EQ(lockDataFolder(file / "data"), nullptr);
  // lockDataFolder returns null only when the folder cannot be made; a held folder still throws
  // DataFolderInUse.
  const auto held = lockDataFolder(temp.path() / "held");
  ASSERT_NE(held, nullptr);
  EXPECT_THROW(lockDataFolder(temp.path() / "held"), DataFolderInUse);
}

}  // namespace
}  // namespace brivane::host
