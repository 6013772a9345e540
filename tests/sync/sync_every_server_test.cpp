// The sync against each common WebDAV server (Apache, SabreDAV, nginx, lighttpd, rclone), whose
// listings and answers name a file's version in different ways: a run with nothing to do stays
// within five requests, also right after a first upload or download; what one device writes
// reaches the other; and whether the server honours write conditions is checked once and told.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/json_text.hpp"
#include "sync/condition_probe.hpp"
#include "sync/server_version.hpp"
#include "sync/pending_versions.hpp"
#include "sync_fixture.hpp"

namespace brivane::sync {
namespace {

using test_support::WebDavServerKind;
using EveryServerTest = SyncServersTest;

// The details of a successful run that sent no entry and no photo; the no-work checks compare
// against them literally.
constexpr const char* kNothingDone = "Synchronisé — 0 entrée(s) uploadée(s), 0 photo(s)";

// Only nginx and rclone are expected to report that they ignore write conditions; the other three
// kinds must honour them.
bool ignoresConditions(WebDavServerKind kind) { return kind == WebDavServerKind::nginx || kind == WebDavServerKind::rclone; }

// Runs one sync and fails the test, printing the run's error text (empty if none), unless the run
// ends in success.
void expectSuccess(Device& device) {
  const SyncState state = device.sync();
  EXPECT_EQ(state.status, "success") << state.error.value_or("");
}

TEST_P(EveryServerTest, ARunWithNothingToDoMakesAtMostFiveRequests) {
  // The request count is read before and after this one run, so earlier runs of the test are not
  // charged to it; `when` labels which check failed.
  const auto expectNothingToDo = [&](Device& device, const char* when) {
    const int before = server().requestCount();
    const SyncState state = device.sync();
    EXPECT_EQ(state.status, "success") << when << ": " << state.error.value_or("");
    EXPECT_EQ(state.details, kNothingDone) << when;
    EXPECT_LE(server().requestCount() - before, 5) << when;
  };
  Device a(baseUrl(), kAlice);
  // Thirty entries is more than the five-request budget, so a run that fetched each entry again
  // could not pass.
  for (int i = 0; i < 30; ++i) a.write("e" + std::to_string(i), "Jour " + std::to_string(i), "Texte " + std::to_string(i));
  a.journal().saveFolder({.id = "f1", .name = "Voyages", .color = "#3b82f6", .createdAt = 1});
  a.journal().saveTag({.id = "t1", .name = "été"});
  expectSuccess(a);
  // Straight after its own first upload, what device A learnt from its writes must be enough to
  // see that nothing changed.
  expectNothingToDo(a, "right after the first upload");

  // A second device of the same account with its own data folder; its first run downloads
  // everything.
  Device b(baseUrl(), kAlice);
  expectSuccess(b);
  ASSERT_EQ(b.journal().exportAll().entries.size(), 30u);
  expectNothingToDo(b, "right after the first download");

  // The edit carries a later dateModified, and the new folder changes metadata as well as an
  // entry.
  b.edit("e3", "Texte revu", 1'700'000'100'000);
  b.journal().saveFolder({.id = "f2", .name = "Travail", .color = "#ef4444", .createdAt = 2});
  expectSuccess(b);
  expectSuccess(a);
  // A's run must take in B's edit before both sides are checked for quiet runs.
  ASSERT_EQ(a.journal().getEntry("e3")->content, "Texte revu");
  expectNothingToDo(a, "after taking in an edit");
  expectNothingToDo(b, "after sending an edit");
}

TEST_P(EveryServerTest, WhatOneDeviceWritesEditsAndDeletesReachesTheOther) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  a.journal().saveFolder({.id = "f1", .name = "Voyages", .color = "#3b82f6", .createdAt = 1});
  store::Entry filed = a.write("e1", "Classée", "Dans un dossier");
  // Setting folderId and saving again files e1 in f1 before any sync, so the folder link must
  // travel too.
  filed.folderId = "f1";
  a.journal().saveEntry(filed);
  a.write("e2", "Éphémère", "À effacer");
  expectSuccess(a);
  expectSuccess(b);
  // Whole entry lists are compared, folderId included.
  EXPECT_EQ(b.journal().exportAll().entries, a.journal().exportAll().entries);
  EXPECT_EQ(b.journal().exportAll().folders, a.journal().exportAll().folders);

  b.edit("e1", "Modifiée sur B", 1'700'000'200'000);
  // The deletion must also remove e2 on A, leaving exactly one entry there.
  b.journal().deleteEntry("e2");
  expectSuccess(b);
  expectSuccess(a);
  const store::ExportData onA = a.journal().exportAll();
  EXPECT_EQ(onA.entries, b.journal().exportAll().entries);
  ASSERT_EQ(onA.entries.size(), 1u);
  EXPECT_EQ(onA.entries[0].content, "Modifiée sur B");
}

TEST_P(EveryServerTest, TheFirstRunTellsWhetherTheServerHonoursWriteConditions) {
  const bool ignores = ignoresConditions(GetParam());
  Device device(baseUrl(), kAlice);
  device.write("e1", "Lundi", "…");
  const SyncState first = device.sync();
  EXPECT_EQ(first.status, "success") << first.error.value_or("");
  // The flag is in the state, and the JSON field appears only when it is true.
  EXPECT_EQ(first.serverIgnoresConditions, ignores);
  EXPECT_EQ(toJson(first).contains("serverIgnoresConditions"), ignores);

  // The probe file is gone, and the verdict is kept: a new process shows it before any run.
  std::vector<std::string> names;
  // Names are sorted so listing order does not matter; exactly these four means no probe file was
  // left behind.
  for (const RemoteItem& item : admin().list("")) names.push_back(item.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"_library.json", "_metadata.json", "entries", "photos"}));
  // A fresh SyncEngine over the same journal reads the kept verdict without running a sync.
  EXPECT_EQ(SyncEngine(device.journal()).syncState().serverIgnoresConditions, ignores);
}

INSTANTIATE_TEST_SUITE_P(Servers, EveryServerTest,
                         ::testing::Values(WebDavServerKind::apache, WebDavServerKind::sabredav, WebDavServerKind::nginx,
                                           WebDavServerKind::lighttpd, WebDavServerKind::rclone),
                         serverName);

using ConditionVerdictTest = SyncServerTest;

TEST_F(ConditionVerdictTest, IsCheckedOncePerServerAndAgainForAnotherOne) {
  Device device(baseUrl(), kAlice);
  // The folders must exist before the probe writes into them.
  admin().ensureStructure();
  const WebDavClient client = admin();
  int before = server().requestCount();
  // The first call probes the server and keeps its verdict in the journal.
  EXPECT_TRUE(honoursConditions(device.journal(), client));
  EXPECT_EQ(server().requestCount() - before, 4);  // create, two refused writes, removal
  before = server().requestCount();
  EXPECT_TRUE(honoursConditions(device.journal(), client));
  // The second call makes no request at all, because the kept verdict is reused.
  EXPECT_EQ(server().requestCount(), before);

  // The same account on another path of the server is another server to check.
  const WebDavClient legacy({baseUrl(), kAlice.name, kAlice.password, "/remote.php/webdav"});
  legacy.ensureStructure();
  before = server().requestCount();
  EXPECT_TRUE(honoursConditions(device.journal(), legacy));
  EXPECT_GT(server().requestCount(), before);
}

using PendingVersionsTest = SyncServerTest;

TEST_F(PendingVersionsTest, LearnsTheListedVersionOnlyOfAFileOfTheSizeExchanged) {
  const WebDavClient client = admin();
  client.ensureStructure();
  const nlohmann::ordered_json entry{{"id", "a"}};
  ASSERT_FALSE(client.putJSON("/entries/a.json", entry));  // Apache's answer names no version
  client.putJSON("/entries/b.json", entry);
  // B's second write is longer than {"id":"a"}, so its listed size no longer matches the size
  // pending expects.
  client.putJSON("/entries/b.json", nlohmann::ordered_json{{"id", "b"}, {"written", "by another device"}});

  std::map<std::string, std::string> learnt;
  PendingVersions pending;
  // The expected size is the length of the entry as writeJson writes it with an indent of 2;
  // a.json, written from the same entry, matches it.
  const auto size = static_cast<std::int64_t>(writeJson(entry, 2).size());
  // absent.json is not on the server, so its callback is never called.
  for (const char* name : {"a.json", "b.json", "absent.json"}) {
    pending.add("/entries", name, size, [&learnt, name](const std::string& version) { learnt[name] = version; });
  }
  // learn lists each folder once and calls the callback of every pending file whose listed size
  // matches.
  pending.learn(client);

  // Only a.json qualifies: b.json's size differs and absent.json is not listed.
  ASSERT_EQ(learnt.size(), 1u);
  const std::vector<RemoteItem> listed = client.list("/entries");
  const auto a = std::find_if(listed.begin(), listed.end(), [](const RemoteItem& item) { return item.name == "a.json"; });
  ASSERT_NE(a, listed.end());
  EXPECT_TRUE(sameVersion(learnt["a.json"], versionOf(*a)));
}

}  // namespace
}  // namespace brivane::sync
