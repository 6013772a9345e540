// Two devices (two data folders) and one server, Apache or SabreDAV: what one writes, edits and
// deletes reaches the other with its photos, an entry edited on both keeps both texts, and a
// deleted entry never comes back.
#include <gtest/gtest.h>
#include <vips/vips8>

#include <algorithm>

#include "support/private_pictures.hpp"
#include "support/vips_blob_bytes.hpp"
#include "sync_fixture.hpp"
#include "workspace/convert_image.hpp"
#include "workspace/new_photo.hpp"

namespace brivane::sync {
namespace {

using TwoDevicesTest = SyncServersTest;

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

// A picture as a user picks one: a PNG drawn by libvips.
std::string png(int width, int height) {
  if (VIPS_INIT("sync_two_devices_test")) throw std::runtime_error("libvips did not start");
  const vips::VImage image = vips::VImage::black(width, height)
                                 .new_from_image(std::vector<double>{200, 120, 40})
                                 .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  return test_support::blobBytes(image.pngsave_buffer());
}

std::pair<int, int> sizeOf(const std::string& webp) {
  const vips::VImage image = vips::VImage::new_from_buffer(webp, "");
  return {image.width(), image.height()};
}

// A photo added to the entry as the workspace adds one; its id.
std::string addPhoto(Device& device, const std::string& entryId, int width, int height) {
  const store::Photo photo = workspace::newPhoto(entryId, "photo.jpg", workspace::convertImage(png(width, height)), 10);
  EXPECT_TRUE(device.journal().addPhoto(photo));
  return photo.id;
}

TEST_P(TwoDevicesTest, WhatOneDeviceWritesEditsAndDeletesReachesTheOther) {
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

TEST_P(TwoDevicesTest, AnEntryEditedOnBothDevicesKeepsBothTexts) {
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

TEST_P(TwoDevicesTest, AnEntryDeletedOnOneDeviceIsGoneFromBothAndNeverReturns) {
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

// Deleted on one device while edited on the other: whichever syncs first, the edit comes back on
// both devices and the run says so.
TEST_P(TwoDevicesTest, AnEditMadeUnseenByADeletionComesBackOnBothDevices) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  a.write("e1", "Supprimée puis modifiée", "…");
  a.write("e2", "Modifiée puis supprimée", "…");
  a.write("e3", "Supprimée seulement", "…");
  expectSuccess(a);
  expectSuccess(b);

  b.edit("e2", "Modifiée sur B d'abord", 1'700'000'100'000);
  expectSuccess(b);
  for (const char* id : {"e1", "e2", "e3"}) a.journal().deleteEntry(id);  // A has not seen B's edit of e2
  b.edit("e1", "Modifiée sur B ensuite", 1'700'000'200'000);

  const SyncState onA = a.sync();
  EXPECT_EQ(onA.status, "success") << onA.error.value_or("");
  EXPECT_NE(onA.details.find(", 1 entrée(s) supprimée(s) sur un appareil et modifiée(s) sur un autre : gardée(s) avec "
                             "la modification"),
            std::string::npos)
      << onA.details;
  const SyncState onB = b.sync();
  EXPECT_EQ(onB.status, "success") << onB.error.value_or("");
  EXPECT_NE(onB.details.find(", 1 entrée(s) supprimée(s)"), std::string::npos) << onB.details;
  expectSuccess(a);
  expectSuccess(b);

  for (Device* device : {&a, &b}) {
    EXPECT_EQ(titles(device->journal()), (std::vector<std::string>{"Modifiée puis supprimée", "Supprimée puis modifiée"}));
    EXPECT_EQ(device->journal().getEntry("e1")->content, "Modifiée sur B ensuite");
    EXPECT_EQ(device->journal().getEntry("e2")->content, "Modifiée sur B d'abord");
  }
  EXPECT_EQ(a.journal().exportAll().entries, b.journal().exportAll().entries);
  EXPECT_EQ(admin().getJSON("/_metadata.json").value()["deleted"], nlohmann::ordered_json({"e3"}));
  EXPECT_EQ(b.sync().details, "Synchronisé — 0 entrée(s) uploadée(s), 0 photo(s)");
}

// The metadata file is gone from the server (removed by hand, or lost): the tombstones a device saw
// are written back, so that a device still holding a deleted entry deletes it rather than sending it.
TEST_P(TwoDevicesTest, AMetadataFileGoneFromTheServerIsWrittenBackWithItsTombstones) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  Device late(baseUrl(), kAlice);
  a.write("e1", "Gardée", "…");
  a.write("e2", "Supprimée", "…");
  expectSuccess(a);
  expectSuccess(late);
  a.journal().deleteEntry("e2");
  expectSuccess(a);
  expectSuccess(b);
  admin().deleteFile("/_metadata.json");

  expectSuccess(b);
  EXPECT_EQ(admin().getJSON("/_metadata.json").value()["deleted"], nlohmann::ordered_json({"e2"}));
  expectSuccess(late);
  expectSuccess(a);
  for (Device* device : {&a, &b, &late}) EXPECT_EQ(titles(device->journal()), (std::vector<std::string>{"Gardée"}));
  EXPECT_FALSE(admin().getBlob("/entries/e2.json"));
}

TEST_P(TwoDevicesTest, ADeletionMadeBeforeAnySyncIsKeptForTheFirstRun) {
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

TEST_P(TwoDevicesTest, PhotosOfReceivedEntriesAreStoredWithTheirThumbnailAndNotSentBack) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  a.write("e1", "Plage", "Une photo");
  const std::string id = addPhoto(a, "e1", 640, 480);
  expectSuccess(a);
  const std::string sent = admin().getBlob("/photos/" + id + ".webp").value();

  const SyncState onB = b.sync();
  EXPECT_EQ(onB.status, "success") << onB.error.value_or("");
  EXPECT_EQ(onB.details, "Synchronisé — 0 entrée(s) uploadée(s), 0 photo(s)");
  const std::optional<store::Photo> received = b.journal().getPhoto(id);
  ASSERT_TRUE(received);
  EXPECT_EQ(received->entryId, "e1");
  EXPECT_EQ(received->mimeType, "image/webp");
  EXPECT_EQ(received->size, static_cast<std::int64_t>(received->blob.size()));
  EXPECT_EQ(sizeOf(received->blob), std::make_pair(640, 480));
  EXPECT_EQ(sizeOf(received->thumbnailBlob), std::make_pair(300, 225));
  EXPECT_EQ(b.journal().getEntry("e1")->photoIds, std::vector<std::string>{id});

  EXPECT_EQ(b.sync().details, "Synchronisé — 0 entrée(s) uploadée(s), 0 photo(s)");
  expectSuccess(a);
  EXPECT_EQ(admin().getBlob("/photos/" + id + ".webp"), sent);  // the sender's bytes, not B's conversion
  EXPECT_EQ(admin().getJSON("/_metadata.json").value()["photosSynced"], nlohmann::ordered_json({id}));
}

// Another program put a camera's JPEG, with its position and owner, where the photo's file is:
// what is stored here is its pixels alone.
TEST_P(TwoDevicesTest, AReceivedPhotoKeepsNothingButItsPixels) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  a.write("e1", "Plage", "Une photo");
  const std::string id = addPhoto(a, "e1", 64, 48);
  expectSuccess(a);
  admin().putBlob("/photos/" + id + ".webp",
                  test_support::blobBytes(test_support::photoWithPosition().jpegsave_buffer()), "image/webp");

  expectSuccess(b);
  const std::optional<store::Photo> received = b.journal().getPhoto(id);
  ASSERT_TRUE(received);
  EXPECT_EQ(sizeOf(received->blob), std::make_pair(640, 480));
  test_support::expectOnlyPixels(received->blob);
  test_support::expectOnlyPixels(received->thumbnailBlob);
}

TEST_P(TwoDevicesTest, APhotoFileThatIsNotAPictureOrNotThereYetBlocksNothingElse) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  a.write("e1", "En retard", "Sa photo arrive plus tard");
  const std::string late = addPhoto(a, "e1", 64, 48);
  a.write("e2", "Abîmée", "Sa photo n'en est pas une");
  ASSERT_TRUE(a.journal().addPhoto(
      {.id = "casse", .entryId = "e2", .filename = "casse.webp", .size = 13, .blob = "pas une image", .thumbnailBlob = "x"}));
  a.write("e3", "Sans photo", "…");
  expectSuccess(a);
  const WebDavClient server = admin();
  const std::string latePath = "/photos/" + late + ".webp";
  const std::string lateBytes = server.getBlob(latePath).value();
  server.deleteFile(latePath);

  const SyncState failed = b.sync();
  EXPECT_EQ(failed.status, "error");
  ASSERT_TRUE(failed.error);
  EXPECT_NE(failed.error->find("photos/casse.webp"), std::string::npos) << *failed.error;
  EXPECT_EQ(failed.error->find(late), std::string::npos) << *failed.error;  // not there yet: no fault
  EXPECT_EQ(titles(b.journal()), (std::vector<std::string>{"Abîmée", "En retard", "Sans photo"}));
  EXPECT_FALSE(b.journal().getPhoto("casse"));
  EXPECT_FALSE(b.journal().getPhoto(late));

  // The late photo reaches the server and the broken file is replaced: the next run takes both.
  server.putBlob(latePath, lateBytes, "image/webp");
  server.putBlob("/photos/casse.webp", png(32, 32), "image/png");
  expectSuccess(b);
  EXPECT_EQ(sizeOf(b.journal().getPhoto(late)->blob), std::make_pair(64, 48));
  EXPECT_EQ(sizeOf(b.journal().getPhoto("casse")->blob), std::make_pair(32, 32));
}

TEST_P(TwoDevicesTest, APhotoIdThatWouldNameAnotherPlaceOnTheServerIsRefused) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  store::Entry entry = a.write("e1", "Piégée", "…");
  entry.photoIds = {"../_library", "a/b"};
  a.journal().saveEntry(entry);
  expectSuccess(a);

  const SyncState state = b.sync();
  EXPECT_EQ(state.status, "error");
  ASSERT_TRUE(state.error);
  // The entry is not taken: an entry read from outside names only plain ids.
  EXPECT_NE(state.error->find(R"(entries/e1.json : entry: field "photoIds": an id holds only)"), std::string::npos)
      << *state.error;
  EXPECT_FALSE(b.journal().getEntry("e1"));
  EXPECT_TRUE(b.journal().getPhotosByEntry("e1").empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, TwoDevicesTest,
                         ::testing::Values(test_support::WebDavServerKind::apache, test_support::WebDavServerKind::sabredav),
                         serverName);

}  // namespace
}  // namespace brivane::sync
