// Two devices (two data folders) and one server: what one writes, edits and deletes reaches the
// other, an entry edited on both keeps both texts, and a deleted entry never comes back.
#include <gtest/gtest.h>

#include <algorithm>

#include "sync_fixture.hpp"

namespace brivane::sync {
namespace {

using TwoDevicesTest = SyncServerTest;

std::vector<std::string> titles(store::JournalDatabase& journal) {
  std::vector<std::string> out;
  for (const store::Entry& entry : journal.exportAll().entries) out.push_back(entry.title);
  std::sort(out.begin(), out.end());
  return out;
}

void expectSuccess(Device& device) {
  const SyncState state = device.sync();
  EXPECT_EQ(state.status, "success") << state.error.value_or("");
}

TEST_F(TwoDevicesTest, WhatOneDeviceWritesEditsAndDeletesReachesTheOther) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  a.write("e1", "Premier", "Bonjour");
  a.write("e2", "Deuxième", "À effacer");
  a.journal().saveFolder({.id = "f1", .name = "Voyages", .color = "#3b82f6", .createdAt = 1});
  a.journal().saveTag({.id = "t1", .name = "été"});
  store::Entry filed = a.write("e3", "Classée", "Dans un dossier");
  filed.folderId = "f1";
  filed.tags = {"t1"};
  a.journal().saveEntry(filed);
  b.journal().saveFolder({.id = "f2", .name = "Travail", .color = "#ef4444", .createdAt = 2});
  expectSuccess(a);
  expectSuccess(b);
  EXPECT_EQ(b.journal().exportAll().entries, a.journal().exportAll().entries);

  a.edit("e1", "Bonjour, modifié", 1'700'000'100'000);
  a.journal().deleteEntry("e2");
  a.write("e4", "Nouvelle", "Écrite ensuite");
  expectSuccess(a);
  expectSuccess(b);
  expectSuccess(a);  // takes the folder that only B had

  const store::ExportData onA = a.journal().exportAll();
  const store::ExportData onB = b.journal().exportAll();
  EXPECT_EQ(onB.entries, onA.entries);
  EXPECT_EQ(onB.folders, onA.folders);
  EXPECT_EQ(onB.tags, onA.tags);
  EXPECT_EQ(onA.folders.size(), 2u);
  EXPECT_EQ(titles(b.journal()), (std::vector<std::string>{"Classée", "Nouvelle", "Premier"}));
  EXPECT_EQ(b.journal().getEntry("e1")->content, "Bonjour, modifié");
}

TEST_F(TwoDevicesTest, AnEntryEditedOnBothDevicesKeepsBothTexts) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  a.write("e1", "Journée", "Texte commun");
  expectSuccess(a);
  expectSuccess(b);

  // B's clock runs behind A's: whichever is "newer" by the clocks must not matter.
  a.edit("e1", "Version de A", 1'700'000'500'000);
  b.edit("e1", "Version de B", 1'700'000'400'000);
  expectSuccess(a);
  const SyncState onB = b.sync();
  EXPECT_EQ(onB.status, "success");
  EXPECT_NE(onB.details.find("1 conflit(s)"), std::string::npos) << onB.details;
  expectSuccess(a);

  for (Device* device : {&a, &b}) {
    EXPECT_EQ(titles(device->journal()), (std::vector<std::string>{"Journée", "Journée (conflit)"}));
    std::vector<std::string> contents;
    for (const store::Entry& entry : device->journal().exportAll().entries) contents.push_back(entry.content);
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"Version de A", "Version de B"}));
  }
  EXPECT_EQ(b.journal().getEntry("e1")->content, "Version de B");  // the device's own under its id
  EXPECT_EQ(a.journal().exportAll().entries, b.journal().exportAll().entries);
}

TEST_F(TwoDevicesTest, AnEntryDeletedOnOneDeviceIsGoneFromBothAndNeverReturns) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  a.write("e1", "Gardée", "…");
  a.write("e2", "Supprimée", "…");
  expectSuccess(a);
  expectSuccess(b);

  a.journal().deleteEntry("e2");
  expectSuccess(a);
  expectSuccess(b);
  expectSuccess(a);
  expectSuccess(b);

  for (Device* device : {&a, &b}) EXPECT_EQ(titles(device->journal()), (std::vector<std::string>{"Gardée"}));
  const WebDavClient server = admin();
  EXPECT_FALSE(server.getBlob("/entries/e2.json"));
  EXPECT_EQ(server.getJSON("/_metadata.json").value()["deleted"], nlohmann::ordered_json({"e2"}));
}

TEST_F(TwoDevicesTest, ADeletionMadeBeforeAnySyncIsKeptForTheFirstRun) {
  Device a(baseUrl(), kAlice);
  a.write("e1", "Partagée", "…");
  expectSuccess(a);
  // B is set up without an account: its deletion is recorded all the same.
  Device b("", kAlice);
  b.journal().saveEntry(a.journal().getEntry("e1").value());
  b.journal().deleteEntry("e1");
  saveSyncAccount(b.journal(), CredentialStore(),
                  {.provider = "nextcloud", .url = baseUrl(), .username = kAlice.name, .password = kAlice.password});
  b.engine().resetClient();
  expectSuccess(b);
  expectSuccess(a);
  EXPECT_TRUE(a.journal().exportAll().entries.empty());
  EXPECT_TRUE(b.journal().exportAll().entries.empty());
}

}  // namespace
}  // namespace brivane::sync
