#pragma once
// Devices that sync against a real Apache mod_dav on loopback: each device is a journal in a data
// folder of its own with its own SyncEngine, its account saved as the dialog saves it (the
// password in the Secret Service of the test's D-Bus session).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "store/journal_database.hpp"
#include "support/temp_dir.hpp"
#include "support/webdav_test_server.hpp"
#include "sync/sync_account.hpp"
#include "sync/sync_engine.hpp"

namespace brivane::sync {

struct SyncAccountFixture {
  std::string name;
  std::string password;
};

inline const SyncAccountFixture kAlice{"alice", "mot de passe"};

// A JobContext that calls a hook at each progress the run shows.
class ProgressProbe : public JobContext {
 public:
  explicit ProgressProbe(std::function<void(int)> hook = {}) : hook_(std::move(hook)) {}
  void setProgress(int percent) override {
    values.push_back(percent);
    if (hook_) hook_(percent);
  }
  bool stopRequested() const override { return false; }
  std::vector<int> values;

 private:
  std::function<void(int)> hook_;
};

class Device {
 public:
  Device(const std::string& baseUrl, const SyncAccountFixture& account, SyncEngineOptions options = {})
      : journal_(dir_.path() / "brivane.sqlite3") {
    journal_.seedSettings();
    if (!baseUrl.empty()) {
      saveSyncAccount(journal_, CredentialStore(), {.provider = "nextcloud", .url = baseUrl, .username = account.name,
                                                    .password = account.password});
    }
    engine_ = std::make_unique<SyncEngine>(journal_, std::move(options));
  }

  // A new process on a copy of the files another device's data folder holds (its database with
  // its write-ahead log): what is on disk at the moment of the copy, and nothing else.
  explicit Device(const std::filesystem::path& copiedFrom)
      : journal_(copyFolder(copiedFrom, dir_.path()) / "brivane.sqlite3") {
    engine_ = std::make_unique<SyncEngine>(journal_);
  }

  store::JournalDatabase& journal() { return journal_; }
  SyncEngine& engine() { return *engine_; }
  const std::filesystem::path& dataDir() const { return dir_.path(); }

  // One run to its end; the state it ended in.
  SyncState sync(JobContext* job = nullptr) {
    engine_->sync(job);
    return engine_->syncState();
  }

  // A new entry, as the workspace writes one.
  store::Entry write(const std::string& id, const std::string& title, const std::string& content,
                     store::TimeMs when = 1'700'000'000'000) {
    store::Entry entry;
    entry.id = id;
    entry.title = title;
    entry.content = content;
    entry.dateCreated = when;
    entry.dateModified = when;
    journal_.saveEntry(entry);
    return entry;
  }

  // An edit, as the workspace makes one: new text and a new dateModified from this device's clock.
  void edit(const std::string& id, const std::string& content, store::TimeMs when) {
    store::Entry entry = journal_.getEntry(id).value();
    entry.content = content;
    entry.dateModified = when;
    journal_.saveEntry(entry);
  }

 private:
  static const std::filesystem::path& copyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    return to;
  }

  testing::TempDir dir_;
  store::JournalDatabase journal_;
  std::unique_ptr<SyncEngine> engine_;
};

// One WebDAV server per test suite, emptied before each test.
class SyncServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      server_ = std::make_unique<test_support::WebDavTestServer>(
          std::vector<std::string>{"--user", kAlice.name + ":" + kAlice.password, "--full", "Brivane/entries/plein.json"});
    } catch (const std::exception& error) {
      startError_ = error.what();
    }
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server_) << startError_;
    RequestOptions removal;
    removal.expectStatus = {200, 204, 404};
    admin().request("DELETE", "", removal);
  }

  static test_support::WebDavTestServer& server() { return *server_; }
  static const std::string& baseUrl() { return server_->baseUrl(); }
  // A client of the test's own, to look at the server's files and change them.
  static WebDavClient admin() { return WebDavClient({baseUrl(), kAlice.name, kAlice.password, std::nullopt}); }

 private:
  static inline std::unique_ptr<test_support::WebDavTestServer> server_;
  static inline std::string startError_;
};

}  // namespace brivane::sync
