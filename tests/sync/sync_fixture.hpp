#pragma once
// Devices that sync against real WebDAV servers on loopback (Apache by default, or each of the
// common servers through SyncServersTest): each device is a journal in a data
// folder of its own with its own SyncEngine, its account saved as the dialog saves it (the
// password in the Secret Service of the test's D-Bus session).
#include <gtest/gtest.h>

#include <functional>
#include <map>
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

// The test servers, one of each kind per test process, each started at its first use and kept
// until the process ends; a server that does not start fails every test that needs it.
class TestServers {
 public:
  static test_support::WebDavTestServer& of(test_support::WebDavServerKind kind) {
    Slot& slot = slots()[kind];
    if (!slot.server && slot.startError.empty()) {
      try {
        // Apache answers 507 to this file, as a full server does.
        std::vector<std::string> extra;
        if (kind == test_support::WebDavServerKind::apache) extra = {"--full", "Brivane/entries/plein.json"};
        slot.server = std::make_unique<test_support::WebDavTestServer>(kind, kAlice.name + ":" + kAlice.password, extra);
      } catch (const std::exception& error) {
        slot.startError = std::string(test_support::nameOf(kind)) + ": " + error.what();
      }
    }
    if (!slot.server) throw std::runtime_error(slot.startError);
    return *slot.server;
  }

 private:
  struct Slot {
    std::unique_ptr<test_support::WebDavTestServer> server;
    std::string startError;
  };
  static std::map<test_support::WebDavServerKind, Slot>& slots() {
    static std::map<test_support::WebDavServerKind, Slot> slots;
    return slots;
  }
};

// Tests against one server, whose program folder is removed before each test.
template <typename Base>
class OnServerTest : public Base {
 protected:
  virtual test_support::WebDavServerKind serverKind() const = 0;

  void SetUp() override {
    try {
      server_ = &TestServers::of(serverKind());
    } catch (const std::exception& error) {
      GTEST_FAIL() << error.what();
    }
    RequestOptions removal;
    removal.expectStatus = {200, 204, 404};
    admin().request("DELETE", "/", removal);
  }

  test_support::WebDavTestServer& server() { return *server_; }
  const std::string& baseUrl() const { return server_->baseUrl(); }
  // A client of the test's own, to look at the server's files and change them.
  WebDavClient admin() const { return WebDavClient({baseUrl(), kAlice.name, kAlice.password, std::nullopt}); }

 private:
  test_support::WebDavTestServer* server_ = nullptr;
};

// Against Apache.
class SyncServerTest : public OnServerTest<::testing::Test> {
 protected:
  test_support::WebDavServerKind serverKind() const override { return test_support::WebDavServerKind::apache; }
};

// Against each server the suite is instantiated with.
class SyncServersTest : public OnServerTest<::testing::TestWithParam<test_support::WebDavServerKind>> {
 protected:
  test_support::WebDavServerKind serverKind() const override { return GetParam(); }
};

// The test name's suffix: the server's name.
inline std::string serverName(const ::testing::TestParamInfo<test_support::WebDavServerKind>& info) {
  return test_support::nameOf(info.param);
}

}  // namespace brivane::sync
