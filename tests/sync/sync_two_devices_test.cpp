// Two devices (two data folders) and one server, Apache or SabreDAV: what one writes, edits and
// deletes reaches the other with its photos, an entry edited on both keeps both texts, a deleted
// entry never comes back, and changes to folders, tags and photos made on either device or on
// both at once end the same on both, with nothing lost.
#include <gtest/gtest.h>
#include <vips/vips8>

#include <algorithm>
#include <set>

#include "photos/convert_image.hpp"
#include "photos/new_photo.hpp"
#include "support/private_pictures.hpp"
#include "support/vips_blob_bytes.hpp"
#include "sync/library_merge.hpp"
#include "sync/server_version.hpp"
#include "sync_fixture.hpp"

namespace brivane::sync {
namespace {

using TwoDevicesTest = SyncServersTest;

// Each test builds devices on `baseUrl()` with the same account, changes their journals, runs
// `sync()` on them in a chosen order, and then compares what each holds (`exportAll`) and what the
// server holds (read through `admin()`). `png` and `addPhoto` make real pictures through libvips,
// so photos go through the same conversion as those a user adds. `startTogether` builds the
// library both devices share, and `make` applies one `Change` to it. `held` and `expectWhole` then
// check that the two devices agree and that nothing an entry names is missing.
// `ConcurrentChangesTest` tries each pair of changes, in both orders, wiping the server's root
// before each case.
std::vector<std::string> titles(store::JournalDatabase& journal) {
  std::vector<std::string> out;
  for (const store::Entry& entry : journal.exportAll().entries) out.push_back(entry.title);
  std::sort(out.begin(), out.end());
  return out;
}

// Runs one sync and puts the run's error text into the failure message, so a failed run shows why
// it failed rather than only its status.
void expectSuccess(Device& device) {
  const SyncState state = device.sync();
  EXPECT_EQ(state.status, "success") << state.error.value_or("");
}

// A picture as a user picks one: a PNG drawn by libvips.
std::string png(int width, int height) {
  // Called on each `png()` call, so whichever test draws first starts libvips. A nonzero result
  // means it failed to start, and the test stops with an exception.
  if (VIPS_INIT("sync_two_devices_test")) throw std::runtime_error("libvips did not start");
  // A black image of the given size, each pixel then replaced by the three-band constant, gives
  // one flat colour. The `copy` marks it sRGB so that it is saved as a colour PNG.
  const vips::VImage image = vips::VImage::black(width, height)
                                 .new_from_image(std::vector<double>{200, 120, 40})
                                 .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  // Returns the PNG encoding as a string, the form a picked file's bytes take when handed to
  // `convertImage`.
  return test_support::blobBytes(image.pngsave_buffer());
}

// Decodes with libvips, sniffing the format from the bytes. It therefore reads any format libvips
// loads, not only WebP, and throws on bytes that are no picture.
std::pair<int, int> sizeOf(const std::string& webp) {
  const vips::VImage image = vips::VImage::new_from_buffer(webp, "");
  return {image.width(), image.height()};
}

// A photo added to the entry as the workspace adds one; its id.
std::string addPhoto(Device& device, const std::string& entryId, int width, int height) {
  // The PNG goes through `convertImage` before the record is made, as in the workspace. The
  // photo's id comes from the record `newPhoto` builds.
  const store::Photo photo = photos::newPhoto(entryId, "photo.jpg", photos::convertImage(png(width, height)), 10);
  // `EXPECT` rather than `ASSERT`, so a refused photo fails the test but still returns an id for
  // the caller.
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
  // Only entries are compared here: B's folder f2 is not yet on A, since A ran before B sent it.
  EXPECT_EQ(b.journal().exportAll().entries, a.journal().exportAll().entries);

  // A later `dateModified` on A's edit makes e1 differ from what was last exchanged, so A's next
  // run replaces its file.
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
  // Two folders, f1 from A and f2 from B: a folder made on one device is not lost when the other
  // writes the library.
  EXPECT_EQ(onA.folders.size(), 2u);
  // e2 is gone and e4 has arrived. The titles are sorted, so the order entries are stored in does
  // not matter.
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
  // A sent its edit first, so B is the device that finds both sides changed since the last
  // exchange. The details must count exactly one conflict.
  const SyncState onB = b.sync();
  EXPECT_EQ(onB.status, "success");
  EXPECT_NE(onB.details.find("1 conflit(s)"), std::string::npos) << onB.details;
  // A runs again to receive the conflict copy that B's run put on the server.
  expectSuccess(a);

  for (Device* device : {&a, &b}) {
    // Each device ends with the entry under its own title and one copy whose title carries the
    // "(conflit)" suffix.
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
  // Syncing four times, alternating, lets each device see every run of the other after the
  // deletion.
  expectSuccess(b);
  expectSuccess(a);
  expectSuccess(b);

  for (Device* device : {&a, &b}) EXPECT_EQ(titles(device->journal()), (std::vector<std::string>{"Gardée"}));
  const WebDavClient server = admin();
  // The deleted entry's file is removed from the server, not only marked.
  EXPECT_FALSE(server.getBlob("/entries/e2.json"));
  // The metadata's `deleted` list holds exactly e2: the tombstone other devices read.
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
  // A's deletion of e2 is based on a version the server has since replaced, because B's edit was
  // already sent at the earlier sync.
  for (const char* id : {"e1", "e2", "e3"}) a.journal().deleteEntry(id);  // A has not seen B's edit of e2
  b.edit("e1", "Modifiée sur B ensuite", 1'700'000'200'000);

  // A runs first. e2's listed version differs from the one A recorded at deletion, so A takes B's
  // edit back rather than deleting it. e1's edit is still only on B, so A reports e1 deleted.
  const SyncState onA = a.sync();
  EXPECT_EQ(onA.status, "success") << onA.error.value_or("");
  EXPECT_NE(onA.details.find(", 1 entrée(s) supprimée(s) sur un appareil et modifiée(s) sur un autre : gardée(s) avec "
                             "la modification"),
            std::string::npos)
      << onA.details;
  // B then finds e1 named deleted while edited here and sends it back, and it deletes e3, which it
  // never changed.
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
  // Only e3 stays a tombstone: the e1 and e2 deletions were withdrawn when their edits came back.
  EXPECT_EQ(admin().getJSON("/_metadata.json").value()["deleted"], nlohmann::ordered_json({"e3"}));
  // A further run on B uploads nothing: a revived entry is not sent again once it is back on both
  // devices.
  EXPECT_EQ(b.sync().details, "Synchronisé — 0 entrée(s) uploadée(s), 0 photo(s)");
}

// The metadata file is gone from the server (removed by hand, or lost): the tombstones a device saw
// are written back, so that a device still holding a deleted entry deletes it rather than sending it.
TEST_P(TwoDevicesTest, AMetadataFileGoneFromTheServerIsWrittenBackWithItsTombstones) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  // `late` syncs once before the deletion and not again until the metadata is gone, so it still
  // holds e2 with its bookkeeping.
  Device late(baseUrl(), kAlice);
  a.write("e1", "Gardée", "…");
  a.write("e2", "Supprimée", "…");
  expectSuccess(a);
  expectSuccess(late);
  a.journal().deleteEntry("e2");
  expectSuccess(a);
  expectSuccess(b);
  // The metadata file is removed after A and B have both seen e2's tombstone.
  admin().deleteFile("/_metadata.json");

  // B's run finds no metadata and writes one back, with the tombstone B saw.
  expectSuccess(b);
  EXPECT_EQ(admin().getJSON("/_metadata.json").value()["deleted"], nlohmann::ordered_json({"e2"}));
  // With the tombstone restored, `late` deletes its unchanged e2 rather than sending it as an
  // entry whose file is lost.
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
  // B gets e1 by copying A's record directly, not through a sync. B therefore has no bookkeeping
  // for e1, and the deletion comes before any exchange.
  b.journal().saveEntry(a.journal().getEntry("e1").value());
  b.journal().deleteEntry("e1");
  // The account is stored only after the deletion, so the deletion was recorded while B had no
  // account. The client is reset before B's first sync.
  saveSyncAccount(b.journal(), CredentialStore(),
                  {.provider = "nextcloud", .url = baseUrl(), .username = kAlice.name, .password = kAlice.password});
  b.engine().resetClient();
  expectSuccess(b);
  // A takes the tombstone on its next run and deletes its copy of e1, so neither device keeps the
  // entry.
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
  // The bytes A uploaded, kept to check later that B never overwrites them.
  const std::string sent = admin().getBlob("/photos/" + id + ".webp").value();

  const SyncState onB = b.sync();
  EXPECT_EQ(onB.status, "success") << onB.error.value_or("");
  // Receiving a photo counts as no upload: B's run reports zero entries and zero photos sent.
  EXPECT_EQ(onB.details, "Synchronisé — 0 entrée(s) uploadée(s), 0 photo(s)");
  const std::optional<store::Photo> received = b.journal().getPhoto(id);
  ASSERT_TRUE(received);
  EXPECT_EQ(received->entryId, "e1");
  EXPECT_EQ(received->mimeType, "image/webp");
  EXPECT_EQ(received->size, static_cast<std::int64_t>(received->blob.size()));
  EXPECT_EQ(sizeOf(received->blob), std::make_pair(640, 480));
  // The thumbnail keeps the 4:3 shape: 640×480 scaled to a width of 300 gives 480 × 300 / 640 =
  // 225.
  EXPECT_EQ(sizeOf(received->thumbnailBlob), std::make_pair(300, 225));
  EXPECT_EQ(b.journal().getEntry("e1")->photoIds, std::vector<std::string>{id});

  EXPECT_EQ(b.sync().details, "Synchronisé — 0 entrée(s) uploadée(s), 0 photo(s)");
  expectSuccess(a);
  EXPECT_EQ(admin().getBlob("/photos/" + id + ".webp"), sent);  // the sender's bytes, not B's conversion
  // The metadata's `photosSynced` list names only this photo, and A's later run does not add
  // another.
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
  // The photo's file on the server is overwritten with a camera JPEG that carries position data,
  // still under the `.webp` name and content type.
  admin().putBlob("/photos/" + id + ".webp",
                  test_support::blobBytes(test_support::photoWithPosition().jpegsave_buffer()), "image/webp");

  expectSuccess(b);
  const std::optional<store::Photo> received = b.journal().getPhoto(id);
  ASSERT_TRUE(received);
  // 640×480 is the substituted JPEG's size, not A's 64×48, so B stored the file it found on the
  // server.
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
  // A record whose blob is the 13-character text "pas une image", so its file on the server is no
  // picture at all.
  ASSERT_TRUE(a.journal().addPhoto(
      {.id = "casse", .entryId = "e2", .filename = "casse.webp", .size = 13, .blob = "pas une image", .thumbnailBlob = "x"}));
  a.write("e3", "Sans photo", "…");
  expectSuccess(a);
  const WebDavClient server = admin();
  const std::string latePath = "/photos/" + late + ".webp";
  const std::string lateBytes = server.getBlob(latePath).value();
  // The late photo's file is removed, so B's run finds the photo named by e1 but no file for it.
  server.deleteFile(latePath);

  // B's run ends in an error naming the broken file, yet all three entries still arrive.
  const SyncState failed = b.sync();
  EXPECT_EQ(failed.status, "error");
  ASSERT_TRUE(failed.error);
  EXPECT_NE(failed.error->find("photos/casse.webp"), std::string::npos) << *failed.error;
  EXPECT_EQ(failed.error->find(late), std::string::npos) << *failed.error;  // not there yet: no fault
  EXPECT_EQ(titles(b.journal()), (std::vector<std::string>{"Abîmée", "En retard", "Sans photo"}));
  // Neither the broken photo nor the missing one is stored on B, but their entries are.
  EXPECT_FALSE(b.journal().getPhoto("casse"));
  EXPECT_FALSE(b.journal().getPhoto(late));

  // The late photo reaches the server and the broken file is replaced: the next run takes both.
  server.putBlob(latePath, lateBytes, "image/webp");
  // A PNG is put under the `.webp` name with a PNG content type. B's next run stores it, so the
  // file's contents are read rather than its name.
  server.putBlob("/photos/casse.webp", png(32, 32), "image/png");
  expectSuccess(b);
  EXPECT_EQ(sizeOf(b.journal().getPhoto(late)->blob), std::make_pair(64, 48));
  EXPECT_EQ(sizeOf(b.journal().getPhoto("casse")->blob), std::make_pair(32, 32));
}

TEST_P(TwoDevicesTest, APhotoIdThatWouldNameAnotherPlaceOnTheServerIsRefused) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  store::Entry entry = a.write("e1", "Piégée", "…");
  // Ids with ".." or "/" would resolve, in a photo's path, outside the photos folder.
  entry.photoIds = {"../_library", "a/b"};
  a.journal().saveEntry(entry);
  // A's own run succeeds, so the entry does reach the server and only B's reading refuses it.
  expectSuccess(a);

  const SyncState state = b.sync();
  EXPECT_EQ(state.status, "error");
  ASSERT_TRUE(state.error);
  // The entry is not taken: an entry read from outside names only plain ids.
  EXPECT_NE(state.error->find(R"(entries/e1.json : entry: field "photoIds": an id holds only)"), std::string::npos)
      << *state.error;
  // The refused entry is not stored, and none of its photos are fetched.
  EXPECT_FALSE(b.journal().getEntry("e1"));
  EXPECT_TRUE(b.journal().getPhotosByEntry("e1").empty());
}

// What a device may change in the library, one change per device and test case.
enum class Change { none, renameFolder, recolourFolder, deleteFolder, renameTag, deleteTag, sameNameTag, tag, untag,
                    addPhoto, removePhoto };
constexpr Change kChanges[] = {Change::none,      Change::renameFolder, Change::recolourFolder, Change::deleteFolder,
                               Change::renameTag, Change::deleteTag,    Change::sameNameTag,    Change::tag,
                               Change::untag,     Change::addPhoto,     Change::removePhoto};
// Names are looked up by the enumerator's int value, so both arrays must follow the enum's order,
// and a new change needs an entry in all three.
constexpr const char* kChangeNames[] = {"none",      "renameFolder", "recolourFolder", "deleteFolder",
                                        "renameTag", "deleteTag",    "sameNameTag",    "tag",
                                        "untag",     "addPhoto",     "removePhoto"};
// Edits of both devices at one time: the same edit made on both is one version, no conflict.
constexpr store::TimeMs kEditTime = 1'700'000'900'000;

// The journal both devices start from: folder f1 and tag t1 on e1, e2 and e3 plain, e4 with a
// photo, e5A and e5B for the tags each device makes.
struct Library {
  std::string photo;  // e4's
};

// A builds the whole library and syncs, then B syncs, so both devices start from the same server
// state. The result holds e4's photo id for `removePhoto`.
Library startTogether(Device& a, Device& b) {
  a.journal().saveFolder({.id = "f1", .name = "Voyages", .color = "#3b82f6", .createdAt = 1});
  a.journal().saveTag({.id = "t1", .name = "mer"});
  store::Entry filed = a.write("e1", "Classée", "…");
  filed.folderId = "f1";
  filed.tags = {"t1"};
  a.journal().saveEntry(filed);
  // Each of these entries is titled with its own id.
  for (const char* id : {"e2", "e3", "e4", "e5A", "e5B"}) a.write(id, id, "…");
  Library library{.photo = addPhoto(a, "e4", 32, 24)};
  expectSuccess(a);
  expectSuccess(b);
  return library;
}

// Makes the change on the device (named "A" or "B"); the id of a photo it added.
std::optional<std::string> make(Change change, Device& device, const std::string& name, const Library& library) {
  store::JournalDatabase& journal = device.journal();
  // The first stored folder. `at(0)` throws if there is none, and here the only folder is f1.
  const auto folder = [&] { return journal.getFolders().at(0); };
  switch (change) {
    case Change::none: break;
    // The device name ends the new folder name, so A's and B's renames differ.
    case Change::renameFolder: journal.saveFolder([&] { auto f = folder(); f.name = "Voyages " + name; return f; }()); break;
    case Change::recolourFolder:
      // A and B pick different colours, so two recolourings differ.
      journal.saveFolder([&] { auto f = folder(); f.color = name == "A" ? "#22c55e" : "#ef4444"; return f; }());
      break;
    case Change::deleteFolder: journal.deleteFolder("f1"); break;
    case Change::renameTag: journal.saveTag({.id = "t1", .name = "océan " + name}); break;
    case Change::deleteTag: journal.deleteTag("t1"); break;
    case Change::sameNameTag:
      // The two names differ only in case, under different ids, so the merge has two tags that
      // name one thing.
      journal.saveTag({.id = "s" + name, .name = name == "A" ? "Soleil" : "soleil"});
      // Each device tags only its own entry, so this change never edits an entry the other device
      // also edits.
      journal.updateEntry("e5" + name, {.tags = std::vector<std::string>{"s" + name}}, kEditTime);
      break;
    case Change::tag: journal.updateEntry("e3", {.tags = std::vector<std::string>{"t1"}}, kEditTime); break;
    case Change::untag: journal.updateEntry("e1", {.tags = std::vector<std::string>{}}, kEditTime); break;
    // The only change that returns a value: the id of the photo added to e2.
    case Change::addPhoto: return addPhoto(device, "e2", 16, 12);
    case Change::removePhoto: journal.deletePhoto(library.photo); break;
  }
  return std::nullopt;
}

// The journal as both devices must hold it alike: records, and each entry's stored photos.
struct Held {
  store::ExportData records;
  std::map<std::string, std::vector<std::string>> photos;
  // Compares entries, folders and tags, plus the photo ids stored per entry. Other fields of the
  // export are left out.
  bool operator==(const Held& other) const {
    return records.entries == other.records.entries && records.folders == other.records.folders &&
           records.tags == other.records.tags && photos == other.photos;
  }
};

Held held(Device& device) {
  Held out{.records = device.journal().exportAll(), .photos = {}};
  for (const store::Entry& entry : out.records.entries) {
    // Entries without stored photos get no key in the map, so two `Held` are equal only if the
    // same entries hold photos.
    for (const store::Photo& photo : device.journal().getPhotosByEntry(entry.id, false)) out.photos[entry.id].push_back(photo.id);
  }
  return out;
}

const store::Entry& entryOf(const Held& journal, const std::string& id) {
  const auto& entries = journal.records.entries;
  const auto entry = std::find_if(entries.begin(), entries.end(), [&](const store::Entry& e) { return e.id == id; });
  // An absent entry throws rather than returning, and the case fails as an uncaught exception.
  if (entry == entries.end()) throw std::runtime_error("no entry " + id);
  return *entry;
}

// Every name the entries give is there, and every photo an entry names is stored.
void expectWhole(const Held& journal, const std::string& name) {
  std::set<std::string> folders, tags;
  for (const auto& folder : journal.records.folders) folders.insert(folder.id);
  for (const auto& tag : journal.records.tags) tags.insert(tag.id);
  for (const store::Entry& entry : journal.records.entries) {
    // An unfiled entry passes. A folder id must name a folder that was kept.
    EXPECT_TRUE(!entry.folderId || folders.count(*entry.folderId)) << name << ": " << entry.id << " filed";
    for (const std::string& tag : entry.tags) EXPECT_TRUE(tags.count(tag)) << name << ": " << entry.id << " tagged " << tag;
    const auto stored = journal.photos.find(entry.id);
    std::vector<std::string> named = entry.photoIds;
    std::sort(named.begin(), named.end());  // as stored photos come, by id
    EXPECT_EQ(named, stored == journal.photos.end() ? std::vector<std::string>{} : stored->second)
        << name << ": photos of " << entry.id;
    // None of the table's changes touches an entry's text, so any conflict copy means the merge
    // lost a change.
    EXPECT_EQ(entry.title.find("(conflit)"), std::string::npos) << name << ": " << entry.title;
  }
}

// The table of concurrent changes, one test per server and change made on A against every change
// made on B: a few hundred short syncs in all, which the test runner spreads over processes.
class ConcurrentChangesTest
    : public OnServerTest<::testing::TestWithParam<std::tuple<test_support::WebDavServerKind, Change>>> {
 protected:
  // The server kind is the first element of the parameter tuple.
  test_support::WebDavServerKind serverKind() const override { return std::get<0>(GetParam()); }
};

TEST_P(ConcurrentChangesTest, EndTheSameOnBothWithNothingLost) {
  const Change onA = std::get<1>(GetParam());
  // One test per change on A. B's changes are looped over inside, up to 11 × 2 cases per test.
  for (const Change onB : kChanges) {
    if (onA == Change::none && onB == Change::none) continue;
    for (const bool aFirst : {true, false}) {
      // Order matters only between two different changes.
      if (!aFirst && (onA == onB || onA == Change::none || onB == Change::none)) continue;
      const std::string name = std::string("A ") + kChangeNames[static_cast<int>(onA)] + ", B " +
                               kChangeNames[static_cast<int>(onB)] + (aFirst ? ", A first" : ", B first");
      RequestOptions removal;
      removal.expectStatus = {200, 204, 404};
      // Clears the server's root between cases. 404 is accepted because the first case finds
      // nothing there yet.
      admin().request("DELETE", "/", removal);
      Device a(baseUrl(), kAlice);
      Device b(baseUrl(), kAlice);
      const Library library = startTogether(a, b);
      const std::optional<std::string> photoA = make(onA, a, "A", library);
      const std::optional<std::string> photoB = make(onB, b, "B", library);
      const store::ExportData changedA = a.journal().exportAll();
      const store::ExportData changedB = b.journal().exportAll();
      Device& first = aFirst ? a : b;
      Device& second = aFirst ? b : a;
      // Round 0 always runs. Further rounds, up to three in all, run only while the devices still
      // differ, since the second device's change reaches the first only on a later run.
      for (int round = 0; round < 3 && (round == 0 || !(held(a) == held(b))); ++round) {
        expectSuccess(first);
        expectSuccess(second);
      }
      const Held onBoth = held(a);
      ASSERT_TRUE(onBoth == held(b)) << name;
      expectWhole(onBoth, name);
      expectWhole(held(b), name);

      const std::set<Change> made{onA, onB};
      const auto madeOn = [&](Change change) { return made.count(change) > 0; };
      const auto& folders = onBoth.records.folders;
      if (madeOn(Change::deleteFolder)) {
        EXPECT_TRUE(folders.empty()) << name;
      } else {
        ASSERT_EQ(folders.size(), 1u) << name;
        std::vector<store::Folder> candidates;
        // Candidates are the folder as each renaming or recolouring device left it. The result
        // must equal one of them whole, not a blend of the two.
        for (const auto& [change, changed] : {std::pair{onA, &changedA}, std::pair{onB, &changedB}}) {
          if (change == Change::renameFolder || change == Change::recolourFolder) candidates.push_back(changed->folders.at(0));
        }
        // With neither device changing the folder, it must stay as A had it.
        if (candidates.empty()) candidates.push_back(changedA.folders.at(0));
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), folders[0]), candidates.end()) << name << ": " << folders[0].name;
      }
      const auto tagNamed = [&](const std::string& id) -> std::optional<std::string> {
        for (const store::Tag& tag : onBoth.records.tags) {
          if (tag.id == id) return tag.name;
        }
        return std::nullopt;
      };
      const std::optional<std::string> t1 = tagNamed("t1");
      if (madeOn(Change::deleteTag)) {
        EXPECT_FALSE(t1) << name;
      } else if (onA == Change::renameTag || onB == Change::renameTag) {
        // When both devices renamed, either name is accepted. When only one renamed, its name must
        // win.
        EXPECT_TRUE(t1 == (onA == Change::renameTag ? "océan A" : "océan B") || (onA == onB && t1 == "océan B")) << name;
      } else {
        EXPECT_EQ(t1, "mer") << name;
      }
      const store::Entry& e1 = entryOf(onBoth, "e1");
      EXPECT_EQ(e1.folderId.has_value(), !madeOn(Change::deleteFolder)) << name;
      // e1 loses its tag when it was untagged or when t1 was deleted.
      EXPECT_EQ(e1.tags.size(), madeOn(Change::untag) || madeOn(Change::deleteTag) ? 0u : 1u) << name;
      // e3 keeps the tag it gained only if t1 survives.
      EXPECT_EQ(entryOf(onBoth, "e3").tags.size(), madeOn(Change::tag) && !madeOn(Change::deleteTag) ? 1u : 0u) << name;
      std::set<std::string> added;
      for (const auto& photo : {photoA, photoB}) {
        if (photo) added.insert(*photo);
      }
      const auto& e2Photos = entryOf(onBoth, "e2").photoIds;
      // e2 holds every photo added, both when both devices added one.
      EXPECT_EQ(std::set<std::string>(e2Photos.begin(), e2Photos.end()), added) << name;
      EXPECT_EQ(entryOf(onBoth, "e4").photoIds.empty(), madeOn(Change::removePhoto)) << name;
      // A removed photo's file is also gone from the server.
      EXPECT_EQ(admin().getBlob("/photos/" + library.photo + ".webp").has_value(), !madeOn(Change::removePhoto)) << name;
      std::set<std::string> soleil;
      for (const store::Tag& tag : onBoth.records.tags) {
        // `foldedName` groups names that differ only in case, such as "Soleil" and "soleil".
        if (foldedName(tag.name) == "soleil") soleil.insert(tag.id);
      }
      // The two same-named tags must end as one.
      EXPECT_EQ(soleil.size(), madeOn(Change::sameNameTag) ? 1u : 0u) << name;
      for (const auto& [change, id] : {std::pair{onA, "e5A"}, std::pair{onB, "e5B"}}) {
        if (change == Change::sameNameTag && !soleil.empty()) {
          // Each entry tagged during the change must point to the one tag that survived.
          EXPECT_EQ(entryOf(onBoth, id).tags, std::vector<std::string>{*soleil.begin()}) << name;
        }
      }
      if (HasFailure()) return;  // the first case that fails is enough to read
    }
  }
}

TEST_P(TwoDevicesTest, ALibraryWrittenByAnotherDeviceDuringTheRunIsReadMergedAndWrittenAgain) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  startTogether(a, b);
  a.journal().saveTag({.id = "t2", .name = "montagne"});
  b.journal().saveFolder({.id = "f1", .name = "Vacances", .color = "#3b82f6", .createdAt = 1});
  // B writes the library after A listed the server's folder and before A writes it.
  bool bRan = false;
  // The first time A's progress reaches that value, B's whole sync runs inside A's run. `bRan`
  // keeps it to one time.
  ProgressProbe probe([&](int progress) {
    if (progress != 15 || bRan) return;
    bRan = true;
    expectSuccess(b);
  });
  const SyncState state = a.sync(&probe);
  EXPECT_EQ(state.status, "success") << state.error.value_or("");
  ASSERT_TRUE(bRan);

  // A ends with B's rename of f1, though A started its run before B wrote.
  EXPECT_EQ(a.journal().getFolders().at(0).name, "Vacances");
  const store::LibraryState onServer = libraryFromJson(admin().getJSON("/_library.json").value());
  // The server's library holds B's rename and A's new tag, so A re-read and merged it rather than
  // overwriting B's write.
  EXPECT_EQ(onServer.folders.at("f1").record.name, "Vacances");
  EXPECT_EQ(onServer.tags.at("t2").record.name, "montagne");
  expectSuccess(b);
  EXPECT_EQ(b.journal().getTags(), a.journal().getTags());
}

TEST_P(TwoDevicesTest, ARunWithNothingToDoNeitherReadsNorWritesTheLibrary) {
  Device a(baseUrl(), kAlice);
  Device b(baseUrl(), kAlice);
  startTogether(a, b);
  // B deletes a tag, and both sync so that the library settles before the idle runs.
  b.journal().deleteTag("t1");
  expectSuccess(b);
  expectSuccess(a);
  const auto libraryVersion = [&] {
    // The library file's version as the server lists it, or an empty string if it is not listed.
    for (const RemoteItem& item : admin().list("")) {
      if (item.name == "_library.json") return versionOf(item);
    }
    return std::string();
  };
  const std::string version = libraryVersion();
  for (Device* device : {&a, &b}) {
    const int before = server().requestCount();
    expectSuccess(*device);
    // An idle run makes at most five requests to the server.
    EXPECT_LE(server().requestCount() - before, 5);
  }
  // An unchanged version means no idle run rewrote the library.
  EXPECT_EQ(libraryVersion(), version);
}

// Every test runs on both server kinds.
const auto kServers = ::testing::Values(test_support::WebDavServerKind::apache, test_support::WebDavServerKind::sabredav);

INSTANTIATE_TEST_SUITE_P(Servers, TwoDevicesTest, kServers, serverName);

// Combining gives 2 × 11 = 22 instances, named by server and by A's change.
INSTANTIATE_TEST_SUITE_P(Servers, ConcurrentChangesTest, ::testing::Combine(kServers, ::testing::ValuesIn(kChanges)),
                         [](const ::testing::TestParamInfo<ConcurrentChangesTest::ParamType>& info) {
                           return std::string(test_support::nameOf(std::get<0>(info.param))) + "_" +
                                  kChangeNames[static_cast<int>(std::get<1>(info.param))];
                         });

}  // namespace
}  // namespace brivane::sync
