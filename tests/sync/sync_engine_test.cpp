// One device's runs against the real server: the states and texts the dialog shows, the remote
// layout, the failures of the server, and the number of requests of a run with nothing to do.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>

#include "api/routes.hpp"
#include "common/json_text.hpp"
#include "common/user_texts.hpp"
#include "store/record_json.hpp"
#include "store/sync_journal.hpp"
#include "support/test_certificate.hpp"
#include "sync/sync_error_text.hpp"
#include "sync_fixture.hpp"

namespace brivane::sync {
namespace {

using namespace std::chrono_literals;
using SyncEngineTest = SyncServerTest;

// A four-byte photo whose blob is what the server's copy is later compared against.
store::Photo photo(const std::string& id, const std::string& entryId) {
  return {.id = id, .entryId = entryId, .filename = id + ".webp", .size = 4, .blob = "RIFF", .thumbnailBlob = "th",
          .addedAt = 5};
}

// A steady clock the test moves by hand.
struct ManualClock {
  // now starts at the clock's epoch. steadyNow captures this, so the clock must outlive any Device
  // built with its options.
  std::chrono::steady_clock::time_point now{};
  SyncEngineOptions options() {
    SyncEngineOptions options;
    options.steadyNow = [this] { return now; };
    return options;
  }
};

// An empty address and a provider other than nextcloud both count as unconfigured. The unchanged
// request count proves that neither device sent anything.
TEST_F(SyncEngineTest, WithoutAConfiguredAccountNothingIsSent) {
  const int before = server().requestCount();
  Device unsaved("", kAlice);
  Device otherProvider(baseUrl(), kAlice);
  otherProvider.journal().saveSettings({.syncProvider = std::optional<std::string>("onedrive")});

  for (Device* device : {&unsaved, &otherProvider}) {
    const SyncState state = device->sync();
    EXPECT_EQ(state.status, "error");
    EXPECT_EQ(state.error, "Synchronisation non configurée");
    EXPECT_EQ(state.progress, 0);
    EXPECT_EQ(state.details, "");
  }
  EXPECT_EQ(server().requestCount(), before);
}

TEST_F(SyncEngineTest, FirstRunCreatesTheFolderAndUploadsEverything) {
  Device device(baseUrl(), kAlice);
  device.write("a1", "Lundi", "Il pleut.");
  device.write("b2", "Mardi", "Soleil — enfin « beau ».");
  device.write("c3", "Mercredi", "");
  device.journal().saveFolder({.id = "f1", .name = "Voyages", .color = "#3b82f6", .createdAt = 1});
  device.journal().saveTag({.id = "t1", .name = "été"});
  device.journal().savePhoto(photo("p1", "b2"));

  ProgressProbe probe;
  const SyncState state = device.sync(&probe);

  EXPECT_EQ(state.status, "success");
  EXPECT_EQ(state.details, "Synchronisé — 3 entrée(s) uploadée(s), 1 photo(s)");
  EXPECT_EQ(state.progress, 100);
  EXPECT_TRUE(state.lastSync);
  // The exact sequence of progress values for a run with three entries and one photo, starting at
  // 0 and ending at 100. Any added or reweighted step changes this list.
  EXPECT_EQ(probe.values, (std::vector<int>{0, 5, 10, 15, 20, 33, 47, 60, 62, 70, 75, 95, 100}));

  const WebDavClient server = admin();
  // Entries are stored on the server as their JSON, indented by two spaces.
  EXPECT_EQ(server.getBlob("/entries/b2.json"), writeJson(store::toJson(*device.journal().getEntry("b2")), 2));
  EXPECT_EQ(server.getBlob("/photos/p1.webp"), "RIFF");
  EXPECT_EQ(server.getBlob("/_library.json"),
            "{\n  \"folders\": [\n    {\n      \"id\": \"f1\",\n      \"name\": \"Voyages\",\n      \"color\": "
            "\"#3b82f6\",\n      \"createdAt\": 1\n    }\n  ],\n  \"tags\": [\n    {\n      \"id\": \"t1\",\n      "
            "\"name\": \"été\"\n    }\n  ]\n}");
  // The metadata file lists no deletions and records p1 as synced.
  const auto metadata = server.getJSON("/_metadata.json").value();
  EXPECT_EQ(metadata["deleted"], nlohmann::ordered_json::array());
  EXPECT_EQ(metadata["photosSynced"], nlohmann::ordered_json({"p1"}));
  // The lastSync written to the metadata may not be later than the one the state reports.
  EXPECT_LE(metadata["lastSync"].get<std::int64_t>(), *state.lastSync);
  EXPECT_EQ(device.journal().getSettings().syncProvider, "nextcloud");
}

TEST_F(SyncEngineTest, ASuccessReturnsToIdleAfterThreeSecondsUnlessAnotherRunStarted) {
  ManualClock clock;
  Device device(baseUrl(), kAlice, clock.options());
  device.write("a1", "Lundi", "Il pleut.");
  device.write("b2", "Mardi", "Soleil.");
  const SyncState done = device.sync();
  ASSERT_EQ(done.status, "success");
  EXPECT_EQ(done.details, "Synchronisé — 2 entrée(s) uploadée(s), 0 photo(s)");

  // 2999 ms after the run, the state is still success. At exactly 3000 ms it becomes idle, with
  // progress and details cleared but lastSync kept.
  clock.now += 2999ms;
  EXPECT_EQ(device.engine().syncState().status, "success");
  clock.now += 1ms;
  const SyncState idle = device.engine().syncState();
  EXPECT_EQ(idle.status, "idle");
  EXPECT_EQ(idle.progress, 0);
  EXPECT_EQ(idle.details, "");
  EXPECT_EQ(idle.lastSync, done.lastSync);

  // A run started within the three seconds of a success shows "syncing" until it ends.
  ASSERT_EQ(device.sync().status, "success");
  // Each progress report moves the clock 5 s, far past the three seconds, yet the state read
  // during the run must stay syncing. The last report is excluded from this check.
  clock.now += 1000ms;
  std::vector<std::string> seen;
  ProgressProbe probe([&](int) {
    clock.now += 5000ms;
    seen.push_back(device.engine().syncState().status);
  });
  device.sync(&probe);
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end() - 1, [](const std::string& s) { return s == "syncing"; }));
}

TEST_F(SyncEngineTest, OneRunAtATimeInTheProcess) {
  Device device(baseUrl(), kAlice);
  device.write("a1", "Lundi", "Il pleut.");
  bool secondStarted = true;
  ProgressProbe probe([&](int progress) {
    // At progress 10 the first run is under way, so a second sync must refuse to start and return
    // false.
    if (progress == 10) secondStarted = device.engine().sync();
  });
  EXPECT_EQ(device.sync(&probe).status, "success");
  EXPECT_FALSE(secondStarted);

  JobRegistry jobs;
  const std::string first = device.engine().startSync(jobs);
  // While a job is running, startSync hands back that job's id instead of starting another one.
  EXPECT_EQ(device.engine().startSync(jobs), first);
  while (jobs.status(first)->state == JobStatus::State::Running) std::this_thread::sleep_for(10ms);
  const JobStatus status = *jobs.status(first);
  EXPECT_EQ(status.result["syncState"]["status"], "success");
  // Once the job has ended, a new startSync creates a new job.
  EXPECT_NE(device.engine().startSync(jobs), first);
}

// A wrong password stops the run at the first folder creation, during the structure step, with
// progress 0 and no lastSync. The error must not echo the password.
TEST_F(SyncEngineTest, ARefusedPasswordFailsAtTheFirstFolderCreation) {
  Device device(baseUrl(), {kAlice.name, "pas le bon"});
  device.write("a1", "Lundi", "Il pleut.");
  const SyncState state = device.sync();
  EXPECT_EQ(state.status, "error");
  EXPECT_EQ(state.error, texts::sync::kPasswordRefused);
  EXPECT_EQ(state.details, "Initialisation de la structure…");
  EXPECT_EQ(state.progress, 0);
  EXPECT_FALSE(state.lastSync);
  EXPECT_EQ(state.error->find("pas le bon"), std::string::npos);
}

TEST_F(SyncEngineTest, AFullServerStopsTheRunAndKeepsWhatWasUploaded) {
  Device device(baseUrl(), kAlice);
  device.write("a1", "Lundi", "Il pleut.");
  device.write("plein", "Mardi", "Trop lourd.");  // the server answers 507 to this file
  const SyncState state = device.sync();
  EXPECT_EQ(state.status, "error");
  ASSERT_TRUE(state.error);
  EXPECT_EQ(state.error, texts::sync::kServerFull);
  // The details keep the step the run had reached when the 507 ended it, and the first entry's
  // upload remains on the server.
  EXPECT_EQ(state.details, "Upload des entrées (1/2)…");
  EXPECT_TRUE(admin().getBlob("/entries/a1.json"));
}

TEST_F(SyncEngineTest, AMalformedFileOnTheServerDoesNotBlockTheOthers) {
  Device device(baseUrl(), kAlice);
  ASSERT_EQ(device.sync().status, "success");
  const WebDavClient server = admin();
  server.putBlob("/entries/casse.json", "{pas du JSON");
  // Valid JSON that is not a usable entry.
  server.putJSON("/entries/humeur.json", {{"id", "humeur"}, {"mood", "ravi"}});
  // An unknown field nested 50,000 levels deep: refused before it is decoded, not a stack overflow.
  server.putBlob("/entries/profonde.json",
                 R"({"id":"profonde","x":)" + std::string(50'000, '[') + std::string(50'000, ']') + "}");
  // A valid remote entry is still imported unchanged, while each bad file is named in the error.
  store::Entry good;
  good.id = "bonne";
  good.title = "Venue d'ailleurs";
  server.putJSON("/entries/bonne.json", store::toJson(good));

  const SyncState state = device.sync();
  EXPECT_EQ(state.status, "error");
  ASSERT_TRUE(state.error);
  EXPECT_NE(state.error->find("entries/casse.json"), std::string::npos) << *state.error;
  EXPECT_NE(state.error->find("entries/humeur.json"), std::string::npos) << *state.error;
  EXPECT_NE(state.error->find("entries/profonde.json"), std::string::npos) << *state.error;
  EXPECT_EQ(device.journal().getEntry("bonne"), good);
  EXPECT_FALSE(device.journal().getEntry("humeur"));
  EXPECT_FALSE(device.journal().getEntry("profonde"));
}

// Bytes that are not UTF-8 in a file's name, in what a parser quotes of it or in its fields: the
// state that names the file stays readable text.
TEST_F(SyncEngineTest, AFileOfInvalidUtf8LeavesTheStateReadable) {
  Device device(baseUrl(), kAlice);
  ASSERT_EQ(device.sync().status, "success");
  const WebDavClient server = admin();
  // Bytes that are not UTF-8 inside a JSON string.
  server.putBlob("/entries/octets.json", "{\"id\": \"octets\", \"title\": \"\xff\xfe\"}");
  // A file cut off inside a string, in the middle of a multi-byte sequence.
  server.putBlob("/entries/coupe.json", "{\"id\": \"coupe\", \"title\": \"\xc3");

  const SyncState state = device.sync();
  EXPECT_EQ(state.status, "error");
  ASSERT_TRUE(state.error);
  EXPECT_NE(state.error->find("entries/octets.json"), std::string::npos) << *state.error;
  EXPECT_NE(state.error->find("entries/coupe.json"), std::string::npos) << *state.error;
  // nlohmann::json's dump throws on invalid UTF-8 by default, so its success proves that every
  // text in the state is valid.
  EXPECT_NO_THROW(toJson(state).dump());
}

TEST_F(SyncEngineTest, AServerStoppedDuringARunLosesAndDuplicatesNothing) {
  Device device(baseUrl(), kAlice);
  for (const char* id : {"a1", "b2", "c3", "d4"}) device.write(id, std::string("Titre ") + id, "Texte");
  ProgressProbe stopping([&](int progress) {
    // Progress 40 falls during the uploads, which run in parallel.
    if (progress == 40) server().stopServing();  // after two of the four uploads were taken
  });
  const SyncState failed = device.sync(&stopping);
  // The server is brought back before the next run.
  server().startServing();
  // The uploads go side by side: how many reached the server before it stopped varies.
  EXPECT_EQ(failed.status, "error");

  // The second run completes the work without duplicates: four entries locally, four files
  // remotely. A third run then finds nothing to upload.
  const SyncState state = device.sync();
  EXPECT_EQ(state.status, "success") << state.error.value_or("");
  EXPECT_EQ(device.journal().getEntries().size(), 4u);
  EXPECT_EQ(admin().list("/entries").size(), 4u);
  EXPECT_EQ(device.sync().details, "Synchronisé — 0 entrée(s) uploadée(s), 0 photo(s)");
}

// The process ends after the uploads and before their bookkeeping is committed: a copy of the
// data folder taken at that moment is what a restarted program finds on disk.
TEST_F(SyncEngineTest, UploadsWhoseBookkeepingWasNeverCommittedAreAdoptedByTheNextRun) {
  Device device(baseUrl(), kAlice);
  for (const char* id : {"a1", "b2", "c3"}) device.write(id, std::string("Titre ") + id, "Texte d'origine");
  testing::TempDir onDisk;
  ProgressProbe crashing([&](int progress) {
    // The copy is taken at progress 60, after the uploads and before their bookkeeping is
    // committed.
    if (progress == 60) std::filesystem::copy(device.dataDir(), onDisk.path(), std::filesystem::copy_options::recursive);
  });
  ASSERT_EQ(device.sync(&crashing).status, "success");

  Device restarted(onDisk.path());
  // The copy's sync journal has no records, so nothing ties the local entries to the uploaded
  // files.
  ASSERT_TRUE(store::SyncJournal(restarted.journal()).syncRecords().empty());
  // The edit is timestamped later than the copy already on the server, so the local text must win.
  restarted.edit("b2", "Écrit après la panne", 1'700'000'900'000);  // its older text is on the server
  restarted.journal().deleteEntry("c3");
  const SyncState state = restarted.sync();
  EXPECT_EQ(state.status, "success") << state.error.value_or("");
  // Only b2 is uploaded. a1 is adopted as already present on the server, and c3's local deletion
  // reaches the server too.
  EXPECT_EQ(state.details, "Synchronisé — 1 entrée(s) uploadée(s), 0 photo(s)");

  // A second device syncing from the same server must end with the same entries and b2's new text.
  Device other(baseUrl(), kAlice);
  EXPECT_EQ(other.sync().status, "success");
  for (Device* each : {&restarted, &other}) {
    std::vector<std::string> ids;
    for (const store::Entry& entry : each->journal().exportAll().entries) ids.push_back(entry.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a1", "b2"}));
    EXPECT_EQ(each->journal().getEntry("b2")->content, "Écrit après la panne");
  }
  // The run recorded the two adopted or uploaded entries in the journal.
  EXPECT_EQ(store::SyncJournal(restarted.journal()).syncRecords().size(), 2u);
  EXPECT_EQ(restarted.sync().details, "Synchronisé — 0 entrée(s) uploadée(s), 0 photo(s)");
}

TEST_F(SyncEngineTest, ThePageStartsAndFollowsARunThroughTheApi) {
  testing::TempDir dir;
  api::Services services(dir.path());
  services.journal.seedSettings();
  const api::Router router = api::makeRouter(services);
  const auto call = [&](std::string method, std::string path, std::string body = "") {
    api::Request request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.body = std::move(body);
    return router.handle(request);
  };
  const nlohmann::json account{{"baseUrl", baseUrl()}, {"username", kAlice.name}, {"password", kAlice.password}};
  // The connection test succeeds before any account has been saved.
  EXPECT_EQ(call("POST", "/api/sync/test", account.dump()).body, R"({"ok":true})");
  EXPECT_EQ(nlohmann::json::parse(call("GET", "/api/sync/state").body),
            nlohmann::json({{"status", "idle"}, {"progress", 0}, {"details", ""}, {"accountSaved", false}}));
  ASSERT_EQ(call("PUT", "/api/sync/account",
                 nlohmann::json{{"provider", "nextcloud"}, {"url", baseUrl()}, {"username", kAlice.name},
                                {"password", kAlice.password}}
                     .dump())
                .status,
            204);
  ASSERT_EQ(call("PUT", "/api/store/entries/a1",
                 R"({"id":"a1","title":"Lundi","content":"","dateCreated":1,"dateModified":1,"tags":[],"photoIds":[]})")
                .status,
            204);
  // Marks the id as deleted, so the run writes it into the metadata's deleted list.
  EXPECT_EQ(call("POST", "/api/sync/deleted/ancienne").status, 204);
  // The search index is built before the run: what the run stores reaches it through the store.
  while (nlohmann::json::parse(call("GET", "/api/search/state").body)["state"] == "building") {
    std::this_thread::sleep_for(10ms);
  }
  store::Entry arriving;
  arriving.id = "venue";
  arriving.title = "Venue d'ailleurs";
  // Another client creates the remote structure and puts an entry there that this device has never
  // seen.
  admin().ensureStructure();
  admin().putJSON("/entries/venue.json", store::toJson(arriving));

  const api::Response started = call("POST", "/api/sync");
  EXPECT_EQ(started.status, 202);
  const std::string jobId = nlohmann::json::parse(started.body)["jobId"];
  // A second POST while the run is going returns the same job.
  EXPECT_EQ(nlohmann::json::parse(call("POST", "/api/sync").body)["jobId"], jobId);  // the same run
  nlohmann::json job;
  do {
    std::this_thread::sleep_for(20ms);
    job = nlohmann::json::parse(call("GET", "/api/jobs/" + jobId).body);
  } while (job["state"] == "running");
  EXPECT_EQ(job["syncState"]["status"], "success");
  const nlohmann::json state = nlohmann::json::parse(call("GET", "/api/sync/state").body);
  EXPECT_EQ(state["details"], "Synchronisé — 1 entrée(s) uploadée(s), 0 photo(s)");
  EXPECT_TRUE(state["lastSync"].is_number());
  EXPECT_EQ(state["accountSaved"], true);
  EXPECT_EQ(admin().getJSON("/_metadata.json").value()["deleted"], nlohmann::ordered_json({"ancienne"}));
  api::Request search;
  search.method = "GET";
  search.path = "/api/search";
  search.query = "q=ailleurs";
  // The entry the run stored is found (the only one with that word); the answer marks it by
  // position, and the positions name it.
  EXPECT_EQ(nlohmann::json::parse(router.handle(search).body)["count"], 1);
  api::Request positions;
  positions.method = "GET";
  positions.path = "/api/search/positions";
  const nlohmann::json ids = nlohmann::json::parse(router.handle(positions).body)["ids"];
  EXPECT_NE(std::find(ids.begin(), ids.end(), "venue"), ids.end());
  // Resetting the client after the run is accepted.
  EXPECT_EQ(call("POST", "/api/sync/reset-client").status, 204);

  // Thirty-two colon-separated pairs of upper-case hex digits.
  const std::string fingerprint =
      "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89";
  // Each case is refused: a fingerprint that is too short, one with lower-case hex, and one with
  // an empty server.
  for (const auto& [server, print] : {std::pair<std::string, std::string>{"https://cloud.example", "AB:CD"},
                                      {"https://cloud.example", "ab" + fingerprint.substr(2)},
                                      {"", fingerprint}}) {
    EXPECT_EQ(call("POST", "/api/sync/trusted-certificate", nlohmann::json{{"server", server}, {"fingerprint", print}}.dump()).status,
              400)
        << server << " " << print;
  }
  EXPECT_EQ(call("POST", "/api/sync/trusted-certificate",
                 nlohmann::json{{"server", "https://Cloud.example"}, {"fingerprint", fingerprint}}.dump())
                .status,
            204);
  // The stored server is lower-cased and given its default port 443, and the fingerprint is kept
  // as sent.
  EXPECT_EQ(readTrustedCertificate(services.journal), (ServerCertificate{"https://cloud.example:443", fingerprint}));
}

// A run against a server that trickles, floods or answers with a huge error page ends with a
// named error, and the engine is free: the next run, against a good server, completes.
TEST_F(SyncEngineTest, AHostileServerEndsTheRunWithANamedErrorAndTheNextRunCompletes) {
  const std::pair<std::string, std::string> cases[] = {
      {"trickle", texts::sync::kTooSlow},
      {"endless", "Le serveur a envoyé une réponse trop volumineuse (plus de 1 Mo)"},
      {"refusal", "Le serveur a refusé la demande (erreur 500 sur MKCOL /)"},
  };
  for (const auto& [mode, text] : cases) {
    SCOPED_TRACE(mode);
    const test_support::ScriptServer hostile("hostile_http_server.py", {mode});
    SyncEngineOptions options;
    // A one-second slowness limit keeps the trickling case short.
    options.limits.slowFor = 1s;
    Device device(hostile.baseUrl(), kAlice, options);
    device.write("a1", "Lundi", "Il pleut.");

    const SyncState failed = device.sync();
    EXPECT_EQ(failed.status, "error");
    ASSERT_TRUE(failed.error);
    // Only the start of the error is compared, and its total length stays under 1000 bytes, so a
    // huge error page is never copied into it.
    EXPECT_EQ(failed.error->rfind(text, 0), 0u) << *failed.error;
    EXPECT_LT(failed.error->size(), 1000u);

    // The account is pointed at the good server, and resetClient makes the engine build a new
    // client from it before the next run.
    saveSyncAccount(device.journal(), CredentialStore(),
                    {.provider = "nextcloud", .url = baseUrl(), .username = kAlice.name, .password = kAlice.password});
    device.engine().resetClient();
    EXPECT_EQ(device.sync().status, "success");
    EXPECT_TRUE(admin().getBlob("/entries/a1.json"));
  }
}

// A self-hosted server with its own certificate: refused and named by its fingerprint until the
// person trusts it, then synced with.
TEST(SyncOwnCertificate, IsUsedOnceTrusted) {
  const testing::TempDir dir;
  // The certificate is made for the loopback IP address the server listens on.
  const test_support::TestCertificate own = test_support::makeTestCertificate(dir.path(), "own", "IP:127.0.0.1");
  const test_support::WebDavTestServer server(
      {"--tls-files", own.certificate.string(), own.key.string(), "--user", kAlice.name + ":" + kAlice.password});
  Device device(server.baseUrl(), kAlice);
  device.write("a1", "Lundi", "Il pleut.");
  const WebDavConfig typed{server.baseUrl(), kAlice.name, kAlice.password, std::nullopt};

  const SyncState refused = device.sync();
  EXPECT_EQ(refused.status, "error");
  // The refusal names the certificate by its fingerprint, both in the error text and in the
  // state's JSON.
  EXPECT_EQ(refused.error, texts::sync::untrustedCertificate(own.fingerprint));
  ASSERT_TRUE(refused.untrustedCertificate);
  EXPECT_EQ(refused.untrustedCertificate->fingerprint, own.fingerprint);
  EXPECT_EQ(toJson(refused)["certificate"]["fingerprint"], own.fingerprint);
  // A typed connection test is refused as well until the certificate is trusted.
  EXPECT_FALSE(device.engine().testConnection(typed).ok);

  // Trusting the certificate reported in the refusal makes both the connection test and the next
  // run succeed.
  device.engine().trustCertificate(*refused.untrustedCertificate);
  EXPECT_TRUE(device.engine().testConnection(typed).ok);
  const SyncState synced = device.sync();
  EXPECT_EQ(synced.status, "success") << synced.error.value_or("");
  EXPECT_EQ(synced.untrustedCertificate, std::nullopt);

  // Kept with the sync settings: a new process trusts it too.
  Device restarted(device.dataDir());
  EXPECT_EQ(restarted.sync().status, "success");
}

TEST(SyncListingRefused, FailsTheRunAndUploadsNothing) {
  // The server refuses listings of the entries folder.
  const test_support::WebDavTestServer server(
      {"--user", kAlice.name + ":" + kAlice.password, "--deny-listing", "Brivane/entries"});
  Device device(server.baseUrl(), kAlice);
  device.write("a1", "Lundi", "Il pleut.");
  const SyncState state = device.sync();
  EXPECT_EQ(state.status, "error");
  ASSERT_TRUE(state.error);
  EXPECT_EQ(state.error, texts::sync::kForbidden);
  // The run fails at 0 of 1 uploads, and a1 is absent from the server: the listing comes before
  // any upload.
  EXPECT_EQ(state.details, "Upload des entrées (0/1)…");
  const WebDavClient client({server.baseUrl(), kAlice.name, kAlice.password, std::nullopt});
  EXPECT_FALSE(client.getBlob("/entries/a1.json"));
}

}  // namespace
}  // namespace brivane::sync
