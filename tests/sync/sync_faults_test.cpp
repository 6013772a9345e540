// Two devices against Apache through a proxy that injects faults (support/fault_proxy.py): a file
// refused, missing, cut short or changing under a write, ETags that are all weak, a server that
// ignores write conditions, a device stopped between any two requests of its run. Whatever the
// fault, one more normal round of runs ends with equal journals, nothing lost and no duplicate
// conflict copy.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/script_server.hpp"
#include "sync_fixture.hpp"

namespace brivane::sync {
namespace {

constexpr const char* kConflictTitle = "Deux fois modifiée (conflit)";

class FaultProxy {
 public:
  explicit FaultProxy(const std::string& upstream)
      : proxy_("fault_proxy.py", {"--upstream", upstream.substr(upstream.rfind(':') + 1)}) {}

  const std::string& baseUrl() const { return proxy_.baseUrl(); }
  void command(const std::string& line) { ASSERT_EQ(proxy_.command(line), "ok") << line; }
  int requests() { return std::stoi(proxy_.command("requests")); }

 private:
  test_support::ScriptServer proxy_;
};

class SyncFaultsTest : public SyncServerTest {
 protected:
  void SetUp() override {
    SyncServerTest::SetUp();
    proxy_ = std::make_unique<FaultProxy>(baseUrl());
  }

  FaultProxy& proxy() { return *proxy_; }

  // Both devices in step with four entries; then A edits e1 and e2 and syncs; B edits e2 (a
  // conflict to come) and e4, deletes e3 and writes e5, and has not synced yet.
  void prepare(Device& a, Device& b) {
    a.write("e1", "Modifiée sur A", "Texte d'origine");
    a.write("e2", "Deux fois modifiée", "Texte d'origine");
    a.write("e3", "Supprimée sur B", "Texte d'origine");
    a.write("e4", "Modifiée sur B", "Texte d'origine");
    expectSuccess(a);
    expectSuccess(b);
    a.edit("e1", "Version de A", 1'700'000'100'000);
    a.edit("e2", "Version de A", 1'700'000'100'000);
    expectSuccess(a);
    b.edit("e2", "Version de B", 1'700'000'200'000);
    b.edit("e4", "Version de B", 1'700'000'200'000);
    b.journal().deleteEntry("e3");
    b.write("e5", "Écrite sur B", "Nouvelle");
  }

  // After one more normal round: both journals equal, every edit kept, one conflict copy.
  void expectConverged(Device& a, Device& b) {
    proxy().command("clear");
    for (Device* device : {&b, &a, &b}) expectSuccess(*device);
    const std::vector<store::Entry> onA = a.journal().exportAll().entries;
    EXPECT_EQ(onA, b.journal().exportAll().entries);
    std::vector<std::pair<std::string, std::string>> texts;
    for (const store::Entry& entry : onA) texts.emplace_back(entry.title, entry.content);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{{"Deux fois modifiée", "Version de B"},
                                                                        {kConflictTitle, "Version de A"},
                                                                        {"Modifiée sur A", "Version de A"},
                                                                        {"Modifiée sur B", "Version de B"},
                                                                        {"Écrite sur B", "Nouvelle"}}));
    EXPECT_EQ(b.journal().getEntry("e2")->content, "Version de B");
  }

  static void expectSuccess(Device& device) {
    const SyncState state = device.sync();
    EXPECT_EQ(state.status, "success") << state.error.value_or("");
  }

 private:
  std::unique_ptr<FaultProxy> proxy_;
};

struct Fault {
  const char* name;
  std::vector<std::string> commands;  // to the proxy, before B's run
  // A text B's run names in its error; none: the run succeeds or fails as it may.
  const char* named;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

const Fault kFaults[] = {
    {"a download forbidden", {"refuse 403 GET /entries/e1.json"}, "entries/e1.json : refusé par le serveur (403)"},
    {"a download missing", {"refuse 404 GET /entries/e1.json"}, nullptr},
    {"a download failing", {"refuse 500 GET /entries/e1.json"}, "entries/e1.json : refusé par le serveur (500)"},
    {"a download cut short", {"truncate GET /entries/e1.json"}, "entries/e1.json : "},
    {"an upload failing", {"refuse 500 PUT /entries/e4.json"}, "entries/e4.json : refusé par le serveur (500)"},
    {"an upload that keeps meeting another version", {"refuse 412 PUT /entries/e4.json"},
     "entries/e4.json : modifié sur le serveur pendant l’envoi (412)"},
    {"the entry's upload refused after its conflict copy", {"refuse 500 PUT /entries/e2.json"},
     "entries/e2.json : refusé par le serveur (500)"},
    {"the server full", {"refuse 507 PUT /entries/e5.json"}, "Le serveur est plein"},
    {"the metadata missing once", {"refuse 404 GET /_metadata.json 1"}, nullptr},
    {"every ETag weak", {"weaken"}, "version sûre"},
    {"conditions ignored", {"ignore-conditions"}, nullptr},
};

class SyncFaultTest : public SyncFaultsTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(SyncFaultTest, TheRestOfTheRunCompletesAndTheNextRunsConverge) {
  Device a(proxy().baseUrl(), kAlice);
  Device b(proxy().baseUrl(), kAlice);
  prepare(a, b);
  for (const std::string& command : GetParam().commands) proxy().command(command);
  const SyncState faulted = b.sync();
  if (GetParam().named != nullptr) {
    EXPECT_EQ(faulted.status, "error");
    EXPECT_NE(faulted.error.value_or("").find(GetParam().named), std::string::npos) << faulted.error.value_or("");
    EXPECT_NO_THROW(toJson(faulted).dump());
  }
  expectConverged(a, b);
}

INSTANTIATE_TEST_SUITE_P(Faults, SyncFaultTest, ::testing::ValuesIn(kFaults), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c != '\0'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

// One file refused: everything else of the run is done (downloads, deletions, the metadata).
TEST_F(SyncFaultsTest, OneRefusedFileLeavesTheRestOfTheRunDone) {
  Device a(proxy().baseUrl(), kAlice);
  Device b(proxy().baseUrl(), kAlice);
  prepare(a, b);
  proxy().command("refuse 403 GET /entries/e1.json");
  EXPECT_EQ(b.sync().status, "error");
  EXPECT_EQ(b.journal().getEntry("e1")->content, "Texte d'origine");  // tried again next run
  EXPECT_FALSE(admin().getBlob("/entries/e3.json"));
  EXPECT_EQ(admin().getJSON("/_metadata.json").value()["deleted"], nlohmann::ordered_json({"e3"}));
  EXPECT_TRUE(admin().getBlob("/entries/e5.json"));
  expectConverged(a, b);
}

// An entry file damaged on the server (cut short by a device that stopped mid-write, or by hand)
// is named, and replaced by the next device that sends its own version of the entry.
TEST_F(SyncFaultsTest, ADamagedEntryFileIsReplacedByADeviceThatSendsAGoodOne) {
  Device a(proxy().baseUrl(), kAlice);
  Device b(proxy().baseUrl(), kAlice);
  a.write("e1", "Abîmée", "Texte d'origine");
  expectSuccess(a);
  const std::string whole = admin().getBlob("/entries/e1.json").value();
  admin().putBlob("/entries/e1.json", whole.substr(0, whole.size() / 2), "application/json");

  const SyncState named = b.sync();
  EXPECT_EQ(named.status, "error");
  EXPECT_NE(named.error.value_or("").find("entries/e1.json"), std::string::npos) << named.error.value_or("");
  a.edit("e1", "Texte revu", 1'700'000'100'000);
  expectSuccess(a);
  expectSuccess(b);
  EXPECT_EQ(b.journal().getEntry("e1")->content, "Texte revu");
  EXPECT_EQ(b.journal().exportAll().entries, a.journal().exportAll().entries);
}

// A picture of 2 × 2 pixels, as a PNG file.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\x38\x51\xa1\x01\x44\x0c\x10\x0a\x00\x29\xee\x05\xa1\x8c\x09\xce\x88\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    73);

TEST_F(SyncFaultsTest, ARefusedPhotoIsNamedAndTakenAtTheNextRun) {
  Device a(proxy().baseUrl(), kAlice);
  Device b(proxy().baseUrl(), kAlice);
  a.write("e1", "Plage", "Une photo");
  ASSERT_TRUE(a.journal().addPhoto(
      {.id = "p1", .entryId = "e1", .filename = "p1.png", .size = 73, .blob = kPng, .thumbnailBlob = kPng}));
  a.write("e2", "Sans photo", "…");
  expectSuccess(a);

  proxy().command("refuse 500 GET /photos/p1.webp");
  const SyncState state = b.sync();
  EXPECT_EQ(state.status, "error");
  EXPECT_NE(state.error.value_or("").find("photos/p1.webp : refusé par le serveur (500)"), std::string::npos)
      << state.error.value_or("");
  EXPECT_TRUE(b.journal().getEntry("e2"));
  EXPECT_FALSE(b.journal().getPhoto("p1"));

  proxy().command("clear");
  expectSuccess(b);
  EXPECT_TRUE(b.journal().getPhoto("p1"));
}

// B stops after its first N requests, for every N of its run: the next runs lose nothing and make
// no second conflict copy.
TEST_F(SyncFaultsTest, ADeviceStoppedBetweenAnyTwoRequestsLosesAndDuplicatesNothing) {
  int requestsOfTheRun = 0;
  {
    Device a(proxy().baseUrl(), kAlice);
    Device b(proxy().baseUrl(), kAlice);
    prepare(a, b);
    proxy().command("clear");
    expectSuccess(b);
    requestsOfTheRun = proxy().requests();
  }
  ASSERT_GT(requestsOfTheRun, 5);
  for (int stopAfter = 0; stopAfter < requestsOfTheRun; ++stopAfter) {
    SCOPED_TRACE("stopped after " + std::to_string(stopAfter) + " requests");
    SyncServerTest::SetUp();  // a fresh server folder
    Device a(proxy().baseUrl(), kAlice);
    Device b(proxy().baseUrl(), kAlice);
    prepare(a, b);
    proxy().command("cut-after " + std::to_string(stopAfter));
    b.sync();
    expectConverged(a, b);
  }
}

}  // namespace
}  // namespace brivane::sync
