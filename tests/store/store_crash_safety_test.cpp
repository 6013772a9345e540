// A writer killed with SIGKILL at a random moment leaves a sound database that holds every write
// it had acknowledged.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "store/journal_fixture.hpp"
#include "store/utf16_order.hpp"

namespace brivane::store {
namespace {

class StoreCrashSafety : public JournalTest {
 protected:
  // In a child process: saves entries one after the other and writes each id to the pipe once
  // saveEntry has returned. Runs until killed.
  [[noreturn]] void writeForever(int pipe, int round) {
    JournalDatabase writer(file());
    for (int i = 0;; ++i) {
      Entry e = entry("r" + std::to_string(round) + "-" + std::to_string(i), i);
      e.content = std::string(2000, 'x');
      e.tags = {"t" + std::to_string(i % 7)};
      writer.saveEntry(e);
      const std::string line = e.id + "\n";
      if (write(pipe, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
    }
  }

  // Starts a writer, lets it acknowledge at least a few writes and then some more time, kills it.
  std::set<std::string> killWriterAtRandom(int round, std::mt19937& random) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      writeForever(fds[1], round);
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
    const std::set<std::string> written = killWriterAtRandom(round, random);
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

}  // namespace
}  // namespace brivane::store
