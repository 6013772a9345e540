// A writer killed with SIGKILL at a random moment leaves a sound database that holds every write
// it had acknowledged.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "store/journal_fixture.hpp"
#include "store/utf16_order.hpp"

namespace brivane::store {
namespace {

class StoreCrashSafety : public JournalTest {
 protected:
  using Acknowledge = std::function<void(const std::string&)>;
  using Writer = std::function<void(JournalDatabase&, int round, const Acknowledge&)>;

  // In a child process: runs the writer, which acknowledges each step once it has returned by
  // writing a line to the pipe. Runs until killed.
  [[noreturn]] void writeForever(int pipe, int round, const Writer& write) {
    JournalDatabase writer(file());
    const Acknowledge acknowledge = [pipe](const std::string& step) {
      const std::string line = step + "\n";
      if (::write(pipe, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
    };
    write(writer, round, acknowledge);
    _exit(4);
  }

  // Starts a writer, lets it acknowledge at least a few steps and then some more time, kills it.
  std::set<std::string> killWriterAtRandom(int round, std::mt19937& random, const Writer& write) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      writeForever(fds[1], round, write);
    }
    close(fds[1]);
    std::string received;
    char buffer[4096];
    while (std::count(received.begin(), received.end(), '\n') < 20) {
      const ssize_t got = read(fds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      received.append(buffer, static_cast<std::size_t>(got));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 300)(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);

    std::set<std::string> acknowledged;
    std::size_t start = 0;
    for (std::size_t end; (end = received.find('\n', start)) != std::string::npos; start = end + 1) {
      acknowledged.insert(received.substr(start, end - start));
    }
    return acknowledged;
  }

  // Saves entries one after the other.
  static void saveEntries(JournalDatabase& writer, int round, const Acknowledge& acknowledge) {
    for (int i = 0;; ++i) {
      Entry e = entry("r" + std::to_string(round) + "-" + std::to_string(i), i);
      e.content = std::string(2000, 'x');
      e.tags = {"t" + std::to_string(i % 7)};
      writer.saveEntry(e);
      acknowledge(e.id);
    }
  }

  // Files entries in a folder with tags and photos, then runs the three cascades on them, again and
  // again: deleteFolder, deleteTag, and deleteEntry with its photos.
  static void runCascades(JournalDatabase& writer, int round, const Acknowledge& acknowledge) {
    writer.saveTag(Tag{.id = "kept", .name = "kept"});
    for (int i = 0;; ++i) {
      const std::string step = "r" + std::to_string(round) + "-" + std::to_string(i);
      writer.saveFolder(Folder{.id = "f" + step, .name = step, .color = "#6366f1", .createdAt = i});
      writer.saveTag(Tag{.id = "t" + step, .name = step});
      for (int k = 0; k < 5; ++k) {
        Entry e = entry("e" + step + "-" + std::to_string(k), i);
        e.content = std::string(2000, 'x');
        e.folderId = "f" + step;
        e.tags = {"t" + step, "kept"};
        writer.saveEntry(e);
      }
      for (int k = 0; k < 2; ++k) {
        Photo photo;
        photo.id = "p" + step + "-" + std::to_string(k);
        photo.entryId = "e" + step + "-0";
        photo.blob = std::string(20000, 'p');
        photo.thumbnailBlob = "thumb";
        writer.savePhoto(photo);
      }
      writer.deleteFolder("f" + step);
      acknowledge("folder " + step);
      writer.deleteTag("t" + step);
      acknowledge("tag " + step);
      writer.deleteEntry("e" + step + "-0");
      acknowledge("entry " + step);
    }
  }

  std::string integrityCheck() {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    registerUtf16Collation(raw);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &statement, nullptr);
    std::string result;
    while (sqlite3_step(statement) == SQLITE_ROW) result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(raw);
    return result;
  }
};

TEST_F(StoreCrashSafety, KilledWriterLosesNoAcknowledgedWrite) {
  reopen();
  db().getSettings();  // the schema exists before the first writer starts
  std::mt19937 random(std::random_device{}());
  std::set<std::string> acknowledged;
  for (int round = 0; round < 3; ++round) {
    const std::set<std::string> written = killWriterAtRandom(round, random, saveEntries);
    acknowledged.insert(written.begin(), written.end());
    ASSERT_EQ(integrityCheck(), "ok") << "after round " << round;
    reopen();
    std::set<std::string> stored;
    for (const Entry& e : db().getEntries()) stored.insert(e.id);
    for (const std::string& id : acknowledged) ASSERT_TRUE(stored.count(id)) << id << " was acknowledged but is lost";
    // Whatever was stored is whole, tags index included.
    for (const Entry& e : db().getEntries(EntryFilter{.tags = {"t3"}})) EXPECT_EQ(e.content.size(), 2000u);
  }
  EXPECT_GE(acknowledged.size(), 60u);
}

TEST_F(StoreCrashSafety, CascadesKilledMidStreamAreWholeOrNotDone) {
  reopen();
  db().getSettings();
  std::mt19937 random(std::random_device{}());
  std::set<std::string> acknowledged;
  for (int round = 0; round < 3; ++round) {
    const std::set<std::string> done = killWriterAtRandom(round, random, runCascades);
    acknowledged.insert(done.begin(), done.end());
    ASSERT_EQ(integrityCheck(), "ok") << "after round " << round;
    reopen();

    std::set<std::string> folders, tags, entries;
    for (const Folder& folder : db().getFolders()) folders.insert(folder.id);
    for (const Tag& tag : db().getTags()) tags.insert(tag.id);
    std::map<std::string, std::set<std::string>> carriers;  // tag id → the entries that carry it
    for (const Entry& e : db().getEntries()) {
      entries.insert(e.id);
      // A cascade cut short is undone whole: no entry names a folder or tag that is gone.
      if (e.folderId) {
        EXPECT_TRUE(folders.count(*e.folderId)) << e.id << " names the deleted folder " << *e.folderId;
      }
      for (const std::string& tag : e.tags) {
        EXPECT_TRUE(tags.count(tag)) << e.id << " carries the deleted tag " << tag;
        carriers[tag].insert(e.id);
      }
    }
    // The tags index both ways: it finds exactly the entries that carry each tag.
    for (const std::string& tag : tags) {
      std::set<std::string> found;
      for (const Entry& e : db().getEntries(EntryFilter{.tags = {tag}})) found.insert(e.id);
      EXPECT_EQ(found, carriers[tag]) << "tag " << tag;
    }
    for (const std::string& step : acknowledged) {
      const std::string id = step.substr(step.find(' ') + 1);
      if (step.starts_with("folder ")) {
        EXPECT_FALSE(folders.count("f" + id)) << step;
      }
      if (step.starts_with("tag ")) {
        EXPECT_FALSE(tags.count("t" + id)) << step;
      }
      if (step.starts_with("entry ")) {
        EXPECT_FALSE(entries.count("e" + id + "-0")) << step;
        EXPECT_TRUE(db().getPhotosByEntry("e" + id + "-0", false).empty()) << step;
      }
    }
    // No photo outlives its entry.
    for (const std::string& step : acknowledged) {
      const std::string id = step.substr(step.find(' ') + 1);
      for (const char* k : {"-0", "-1"}) {
        if (db().getPhoto("p" + id + k, false)) {
          EXPECT_TRUE(entries.count("e" + id + "-0")) << "photo of " << id;
        }
      }
    }
  }
  EXPECT_GE(acknowledged.size(), 20u);
}

}  // namespace
}  // namespace brivane::store
