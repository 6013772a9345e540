// The sync engine as a whole flow against the local Apache mod_dav (tests/support), run inside a
// D-Bus session with GNOME Keyring (tests/support/with_keyring.sh) for the account's password:
//   1. a run with nothing to do on a 10,000-entry journal already in sync: requests and time;
//   2. the first upload of 1,000 entries, against a plain loop of the same PUTs on one reused
//      curl handle in the same process: the ratio plain / engine (1 = as fast as the plain loop).
#include <chrono>
#include <iostream>

#include "bench_journal.hpp"
#include "common/json_text.hpp"
#include "store/journal_database.hpp"
#include "store/record_json.hpp"
#include "support/temp_dir.hpp"
#include "support/webdav_test_server.hpp"
#include "sync/sync_account.hpp"
#include "sync/sync_engine.hpp"

namespace {

namespace fs = std::filesystem;
using namespace brivane;
using Clock = std::chrono::steady_clock;

const char* kUser = "bench";
const char* kPassword = "bench-password";

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void removeFolder(const std::string& baseUrl) {
  const sync::WebDavClient client({baseUrl, kUser, kPassword, std::nullopt});
  sync::RequestOptions removal;
  removal.expectStatus = {200, 204, 404};
  client.request("DELETE", "", removal);
}

// A journal whose engine syncs with the server.
struct Device {
  Device(const fs::path& dataDir, const std::string& baseUrl) : journal(dataDir / "brivane.sqlite3") {
    journal.seedSettings();
    sync::saveSyncAccount(journal, sync::CredentialStore(),
                          {.provider = "nextcloud", .url = baseUrl, .username = kUser, .password = kPassword,
                           .configured = true});
    engine = std::make_unique<sync::SyncEngine>(journal);
  }
  double run() {
    const auto start = Clock::now();
    engine->sync();
    const sync::SyncState state = engine->syncState();
    if (state.status != "success") throw std::runtime_error("sync failed: " + state.error.value_or(""));
    return secondsSince(start);
  }
  store::JournalDatabase journal;
  std::unique_ptr<sync::SyncEngine> engine;
};

void nothingToDo(test_support::WebDavTestServer& server, const fs::path& cache, const fs::path& work) {
  removeFolder(server.baseUrl());
  bench::copyJournal(bench::journalTemplate(cache, 10'000), work / "large");
  Device device(work / "large", server.baseUrl());
  const double first = device.run();
  // Apache names no version in its answer to a PUT: the next run reads each file once to learn it.
  const double learning = device.run();
  const int before = server.requestCount();
  const double again = device.run();
  std::cout << "10,000 entries: first upload " << first << " s, run learning the versions " << learning
            << " s; run with nothing to do: "
            << server.requestCount() - before << " requests, " << again * 1000 << " ms\n";
}

void firstUpload(test_support::WebDavTestServer& server, const fs::path& cache, const fs::path& work) {
  bench::copyJournal(bench::journalTemplate(cache, 1'000), work / "small");
  store::JournalDatabase journal(work / "small" / "brivane.sqlite3");
  const store::ExportData data = journal.exportAll();

  // The plain loop: the same PUTs on one reused curl handle.
  removeFolder(server.baseUrl());
  const sync::WebDavClient client({server.baseUrl(), kUser, kPassword, std::nullopt});
  client.ensureStructure();
  const auto plainStart = Clock::now();
  for (const store::Entry& entry : data.entries) client.putJSON("/entries/" + entry.id + ".json", store::toJson(entry));
  const double plain = secondsSince(plainStart);

  removeFolder(server.baseUrl());
  Device device(work / "small", server.baseUrl());
  const double engine = device.run();
  std::cout << "First upload of 1,000 entries: engine " << engine << " s, plain PUT loop " << plain
            << " s, ratio plain/engine " << plain / engine << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sync_flow CACHE_DIR\n";
    return 2;
  }
  const fs::path cache = argv[1];
  testing::TempDir work;
  test_support::WebDavTestServer server({"--user", std::string(kUser) + ":" + kPassword});
  firstUpload(server, cache, work.path());
  nothingToDo(server, cache, work.path());
  return 0;
}
