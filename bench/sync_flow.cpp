// The sync engine as a whole flow against the WebDAV servers of tests/support on loopback, run
// inside a D-Bus session with GNOME Keyring (tests/support/with_keyring.sh) for the account's
// password:
//   1. on Apache and SabreDAV, the first upload of N entries against a plain sequential loop of
//      the same PUTs on one kept-alive curl handle, and a new device's first download of them
//      against a plain loop of GETs: the ratio plain / engine (2 = twice as fast as the loop);
//   2. on every server, a run with nothing to do on a 10,000-entry journal already in sync, right
//      after its first upload and once more: requests and time.
// Usage: sync_flow CACHE_DIR [N [SERVER]] (N: 2,000 entries by default; SERVER: only that server,
// e.g. "apache", to look at one under a profiler).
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
using test_support::WebDavServerKind;
using Clock = std::chrono::steady_clock;

const char* kUser = "bench";
const char* kPassword = "bench-password";

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

sync::WebDavClient clientOf(const std::string& baseUrl) { return sync::WebDavClient({baseUrl, kUser, kPassword, std::nullopt}); }

void removeFolder(const std::string& baseUrl) {
  sync::RequestOptions removal;
  removal.expectStatus = {200, 204, 404};
  clientOf(baseUrl).request("DELETE", "/", removal);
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

// The plain loops: the same files, one request after the other on one kept-alive handle.
double plainPuts(const sync::WebDavClient& client, const std::vector<std::pair<std::string, std::string>>& files) {
  const auto start = Clock::now();
  for (const auto& [path, body] : files) {
    client.request("PUT", path, {.expectStatus = {200, 201, 204}, .headers = {{"Content-Type", "application/json; charset=utf-8"}}, .body = body});
  }
  return secondsSince(start);
}

double plainGets(const sync::WebDavClient& client, const std::vector<std::pair<std::string, std::string>>& files) {
  const auto start = Clock::now();
  for (const auto& [path, body] : files) {
    if (!client.getFile(path)) throw std::runtime_error("missing " + path);
  }
  return secondsSince(start);
}

void againstPlainLoops(WebDavServerKind kind, const fs::path& cache, const fs::path& work, int entries) {
  test_support::WebDavTestServer server(kind, std::string(kUser) + ":" + kPassword);
  const fs::path journalFile = bench::journalTemplate(cache, entries);
  std::vector<std::pair<std::string, std::string>> files;
  {
    store::JournalDatabase journal(journalFile);
    for (const store::Entry& entry : journal.exportAll().entries) {
      files.emplace_back("/entries/" + entry.id + ".json", writeJson(store::toJson(entry), 2));
    }
  }
  const sync::WebDavClient client = clientOf(server.baseUrl());
  removeFolder(server.baseUrl());
  client.ensureStructure();
  const double puts = plainPuts(client, files);
  const double gets = plainGets(client, files);

  removeFolder(server.baseUrl());
  bench::copyJournal(journalFile, work / (std::string(nameOf(kind)) + "-sender"));
  Device sender(work / (std::string(nameOf(kind)) + "-sender"), server.baseUrl());
  const double upload = sender.run();
  fs::create_directories(work / (std::string(nameOf(kind)) + "-receiver"));
  Device receiver(work / (std::string(nameOf(kind)) + "-receiver"), server.baseUrl());
  const double download = receiver.run();
  std::cout << nameOf(kind) << ", " << entries << " entries: first upload " << upload << " s against a PUT loop "
            << puts << " s (plain/engine " << puts / upload << "); first download " << download
            << " s against a GET loop " << gets << " s (plain/engine " << gets / download << ")" << std::endl;
}

void nothingToDo(WebDavServerKind kind, const fs::path& cache, const fs::path& work) {
  test_support::WebDavTestServer server(kind, std::string(kUser) + ":" + kPassword);
  const fs::path dataDir = work / (std::string(nameOf(kind)) + "-large");
  bench::copyJournal(bench::journalTemplate(cache, 10'000), dataDir);
  Device device(dataDir, server.baseUrl());
  const double first = device.run();
  std::cout << nameOf(kind) << ", 10,000 entries: first upload " << first << " s";
  for (const char* when : {"right after it", "again"}) {
    const int before = server.requestCount();
    const double seconds = device.run();
    std::cout << "; nothing to do " << when << ": " << server.requestCount() - before << " requests, "
              << seconds * 1000 << " ms";
  }
  std::cout << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: sync_flow CACHE_DIR [ENTRIES [SERVER]]\n";
    return 2;
  }
  const fs::path cache = argv[1];
  const int entries = argc >= 3 ? std::stoi(argv[2]) : 2'000;
  const auto chosen = [&](WebDavServerKind kind) { return argc < 4 || std::string(argv[3]) == nameOf(kind); };
  testing::TempDir work;
  for (WebDavServerKind kind : {WebDavServerKind::apache, WebDavServerKind::sabredav}) {
    if (chosen(kind)) againstPlainLoops(kind, cache, work.path(), entries);
  }
  for (WebDavServerKind kind : {WebDavServerKind::apache, WebDavServerKind::sabredav, WebDavServerKind::nginx,
                                WebDavServerKind::lighttpd, WebDavServerKind::rclone}) {
    if (chosen(kind)) nothingToDo(kind, cache, work.path());
  }
  return 0;
}
