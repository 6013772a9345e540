// The store's API through the Router, as both transports call it: good requests, and bad ones
// answered with a 4xx and a clear error while nothing is stored.
#include <gtest/gtest.h>

#include "api/routes.hpp"
#include "api/store_routes.hpp"
#include "common/json_text.hpp"
#include "store/record_json.hpp"
#include "support/temp_dir.hpp"

namespace brivane::api {
namespace {

using store::Json;

// One entry with every field set, written in the key order the store answers with, so that tests
// can compare response bodies with it byte for byte.
const std::string kEntry =
    R"({"id":"e1","title":"Matin","content":"Café","dateCreated":1711839600000,"dateModified":1711839600000,)"
    R"("folderId":"f1","tags":["t1"],"photoIds":[],"mood":"calm","location":{"city":"Paris","country":"FR","lat":48,"lon":2.35}})";

class StoreRoutes : public ::testing::Test {
 protected:
  // The query is passed on still percent-encoded, exactly as it stands after the first "?".
  Response call(std::string method, std::string target, std::string body = "") {
    Request request;
    request.method = std::move(method);
    const auto question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string::npos) request.query = target.substr(question + 1);
    request.body = std::move(body);
    return router_.handle(request);
  }

  // Everything the store holds, as one text: what a refused request must leave unchanged.
  std::string storeContents() {
    // The photo p1 and e1's photo list are included because the refused photo uploads would add
    // there.
    return writeJson(store::toJson(services_.journal.exportAll())) + writeJson(store::toJson(services_.journal.getSettings())) +
           call("GET", "/api/store/entries/e1/photos").body + call("GET", "/api/store/photos/p1").body;
  }

  // Declared in this order so that the directory exists before the services are built on its path,
  // and the services before the router is made over them.
  testing::TempDir dir_;
  Services services_{dir_.path()};
  Router router_ = makeRouter(services_);
};

TEST_F(StoreRoutes, RecordsGoInAndComeOutAsTheSameJson) {
  ASSERT_EQ(call("PUT", "/api/store/entries/e1", kEntry).status, 204);
  const Response one = call("GET", "/api/store/entries/e1");
  EXPECT_EQ(one.status, 200);
  // The entry is read back exactly as it was sent, key order and number forms such as the latitude
  // 48 included.
  EXPECT_EQ(one.body, kEntry);
  // find with a filter, with no body at all (every entry), and with a filter no entry meets.
  EXPECT_EQ(call("POST", "/api/store/entries/find", R"({"folderId":"f1"})").body, "[" + kEntry + "]");
  EXPECT_EQ(call("POST", "/api/store/entries/find").body, "[" + kEntry + "]");
  EXPECT_EQ(call("POST", "/api/store/entries/find", R"({"mood":"sad"})").body, "[]");
  // A summary carries only the id and dateCreated.
  EXPECT_EQ(call("POST", "/api/store/entries/summaries", R"({"folderId":"f1"})").body,
            R"([{"id":"e1","dateCreated":1711839600000}])");
  EXPECT_EQ(call("POST", "/api/store/entries/summaries", R"({"mood":"sad"})").body, "[]");
  // An unknown id answers with the body null.
  EXPECT_EQ(call("GET", "/api/store/entries/nobody").body, "null");
  // The export lists entries, folders and tags, the empty folder and tag lists included.
  EXPECT_EQ(call("GET", "/api/store/export").body, R"({"entries":[)" + kEntry + R"(],"folders":[],"tags":[]})");

  // The body holds the picture, then the thumbnail: pictureSize=4 splits "RIFFth" into "RIFF" and
  // "th", and the percent-encoded filename is decoded to "plage d’été.webp".
  ASSERT_EQ(call("PUT", "/api/store/photos/p1?entryId=e1&filename=plage%20d%E2%80%99%C3%A9t%C3%A9.webp&addedAt=9&pictureSize=4",
                 "RIFFth").status, 204);
  EXPECT_EQ(call("GET", "/api/store/photos/p1").body,
            R"({"id":"p1","entryId":"e1","filename":"plage d’été.webp","mimeType":"image/webp","size":4,"addedAt":9})");
  const Response full = call("GET", "/api/store/photos/p1/picture");
  EXPECT_EQ(full.body, "RIFF");
  // The picture is served with its media type as the first header.
  EXPECT_EQ(full.headers.front(), (std::pair<std::string, std::string>("Content-Type", "image/webp")));
  EXPECT_EQ(call("GET", "/api/store/photos/p1/thumbnail").body, "th");
  // p2 was never stored: a missing photo's image answers 404, unlike the null of a missing record.
  EXPECT_EQ(call("GET", "/api/store/photos/p2/thumbnail").status, 404);
}

TEST_F(StoreRoutes, SettingsAreSeededChangedAndRemovedByName) {
  // A patch before the seed answers 204 yet leaves no trace: the read gives the defaults, with
  // theme "system".
  EXPECT_EQ(call("PATCH", "/api/store/settings", R"({"theme":"dark"})").status, 204);
  EXPECT_EQ(call("GET", "/api/store/settings").body,
            R"({"theme":"system","language":"fr","autoWeather":true,"autoLocation":false,"encryptionEnabled":false,"autoSync":true})");
  ASSERT_EQ(call("POST", "/api/store/settings/seed").status, 204);
  call("PATCH", "/api/store/settings", R"({"theme":"dark","syncProvider":"nextcloud"})");
  // A null removes an optional setting by name; the refused cases show that theme, a required one,
  // cannot be removed.
  call("PATCH", "/api/store/settings", R"({"syncProvider":null})");
  const Json settings = Json::parse(call("GET", "/api/store/settings").body);
  EXPECT_EQ(settings["theme"], "dark");
  EXPECT_FALSE(settings.contains("syncProvider"));
}

// One request answers everything the workspace's first frame shows, the settings seeded first:
// whatever the journal's size, only the head of the list comes with it.
TEST_F(StoreRoutes, TheWorkspaceOpensWithOneRequest) {
  const std::string opening = R"({"since":1711900000000,"atLeast":2})";
  const Json empty = Json::parse(call("POST", "/api/store/workspace/open", opening).body);
  // The open seeds the settings even on an empty store, so their id 1 is present.
  EXPECT_EQ(empty["settings"]["id"], 1);  // seeded
  EXPECT_EQ(empty["folders"], Json::array());
  EXPECT_EQ(empty["tags"], Json::array());
  EXPECT_EQ(empty["headSummaries"], Json::array());
  EXPECT_TRUE(empty["firstEntry"].is_null());

  call("PATCH", "/api/store/settings", R"({"theme":"dark"})");
  call("PUT", "/api/store/folders/f2", R"({"id":"f2","name":"Voyages","color":"#3b82f6","createdAt":1})");
  call("PUT", "/api/store/folders/f1", R"({"id":"f1","name":"Travail","color":"#ef4444","createdAt":2})");
  call("PUT", "/api/store/tags/t1", R"({"id":"t1","name":"été"})");
  // Entries from the oldest to the newest; e3 and e4 share a time, and the higher id comes first.
  const std::vector<std::pair<const char*, std::int64_t>> created = {
      {"e1", 1711700000000}, {"e2", 1711800000000}, {"e3", 1711900000000}, {"e4", 1711900000000}, {"e5", 1712000000000}};
  for (const auto& [id, time] : created) {
    Json entry = Json::parse(kEntry);
    entry["id"] = id;
    entry["dateCreated"] = time;
    call("PUT", std::string("/api/store/entries/") + id, writeJson(entry));
  }
  const Response opened = call("POST", "/api/store/workspace/open", opening);
  EXPECT_EQ(opened.status, 200);
  const Json start = Json::parse(opened.body);
  EXPECT_EQ(start["settings"], Json::parse(call("GET", "/api/store/settings").body));
  EXPECT_EQ(start["settings"]["theme"], "dark");
  EXPECT_EQ(start["folders"], Json::parse(call("GET", "/api/store/folders").body));
  // f1 "Travail" comes first although it was stored after f2.
  EXPECT_EQ(start["folders"][0]["name"], "Travail");
  EXPECT_EQ(start["tags"], Json::parse(call("GET", "/api/store/tags").body));
  // firstEntry is the newest entry, e5, as a whole record.
  EXPECT_EQ(start["firstEntry"], Json::parse(call("GET", "/api/store/entries/e5").body));

  // The head is a prefix of the whole list: what was created since the time, or at least the first N.
  const Json whole = Json::parse(call("POST", "/api/store/entries/summaries").body);
  const auto head = [&](std::int64_t since, int atLeast) {
    const std::string body = R"({"since":)" + std::to_string(since) + R"(,"atLeast":)" + std::to_string(atLeast) + "}";
    return Json::parse(call("POST", "/api/store/workspace/open", body).body)["headSummaries"];
  };
  const auto prefix = [&](std::size_t length) { return Json(std::vector<Json>(whole.begin(), whole.begin() + length)); };
  // Since 1711900000000 keeps e5, e4 and e3 (e3 and e4 fall exactly on that time): three entries,
  // more than atLeast 2.
  EXPECT_EQ(start["headSummaries"], prefix(3));  // e5, e4, e3
  // Only three are that recent, so atLeast 4 adds e2.
  EXPECT_EQ(head(1711900000000, 4), prefix(4));
  // A time after every entry leaves nothing recent, so the head is the first two.
  EXPECT_EQ(head(1800000000000, 2), prefix(2));
  // since 0 takes every entry created from the epoch on, which is the whole list.
  EXPECT_EQ(head(0, 0), whole);
  // Nothing since that time and atLeast 0 give an empty head.
  EXPECT_EQ(head(1800000000000, 0), Json::array());

  // A missing atLeast and a since that is not a number are both refused with 400.
  EXPECT_EQ(call("POST", "/api/store/workspace/open", R"({"since":1})").status, 400);
  EXPECT_EQ(call("POST", "/api/store/workspace/open", R"({"since":"hier","atLeast":2})").status, 400);
}

// An update names only the fields the user changed; the core applies them to the stored entry, so
// a copy that was read before a deletion or a sync writes back nothing it did not change.
TEST_F(StoreRoutes, AnUpdateChangesOnlyTheFieldsItNames) {
  ASSERT_EQ(call("PUT", "/api/store/folders/f1", R"({"id":"f1","name":"Travail","color":"#6366f1","createdAt":1})").status, 204);
  ASSERT_EQ(call("PUT", "/api/store/folders/f2", R"({"id":"f2","name":"Maison","color":"#6366f1","createdAt":1})").status, 204);
  ASSERT_EQ(call("PUT", "/api/store/tags/t1", R"({"id":"t1","name":"Lent"})").status, 204);
  ASSERT_EQ(call("PUT", "/api/store/tags/t2", R"({"id":"t2","name":"Vite"})").status, 204);
  ASSERT_EQ(call("PUT", "/api/store/entries/e1", kEntry).status, 204);

  // A null removes an optional field: mood goes, title changes, and the core sets a newer
  // dateModified.
  const Response updated = call("PATCH", "/api/store/entries/e1", R"({"title":"Matin bis","mood":null})");
  ASSERT_EQ(updated.status, 200) << updated.body;
  Json expected = Json::parse(kEntry);
  expected["title"] = "Matin bis";
  expected.erase("mood");
  Json stored = Json::parse(updated.body);
  // The new dateModified comes from the clock, so only its growth is checked before it is copied
  // into the expected record.
  EXPECT_GT(stored["dateModified"].get<std::int64_t>(), expected["dateModified"].get<std::int64_t>());
  expected["dateModified"] = stored["dateModified"];
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(Json::parse(call("GET", "/api/store/entries/e1").body), expected);

  // The folder and the tag are deleted while the page still holds them in its copy of the entry.
  ASSERT_EQ(call("DELETE", "/api/store/folders/f1").status, 204);
  ASSERT_EQ(call("DELETE", "/api/store/tags/t1").status, 204);
  // Three separate patches, each naming one field, as the page would send them.
  call("PATCH", "/api/store/entries/e1", R"({"content":"Café bis"})");
  call("PATCH", "/api/store/entries/e1", R"({"tags":["t1","t2"]})");
  call("PATCH", "/api/store/entries/e1", R"({"folderId":"f1"})");
  stored = Json::parse(call("GET", "/api/store/entries/e1").body);
  EXPECT_EQ(stored["content"], "Café bis");
  // Setting folderId to the deleted f1 leaves the entry without a folder, and the deleted tag t1
  // is dropped from the new tags while t2 stays.
  EXPECT_FALSE(stored.contains("folderId")) << stored;
  EXPECT_EQ(stored["tags"], Json::array({"t2"}));
  // An id the entry already holds stays, even when no tag of that id is stored (as after a sync).
  call("PATCH", "/api/store/entries/e1", R"({"folderId":"f2","tags":["t2","gone"]})");
  // e2 holds "far", which no stored tag has; adding t2 keeps it, as the rule above says.
  ASSERT_EQ(call("PUT", "/api/store/entries/e2", R"({"id":"e2","title":"","content":"","dateCreated":1,"dateModified":1,"tags":["far"],"photoIds":[]})").status, 204);
  call("PATCH", "/api/store/entries/e2", R"({"tags":["far","t2"]})");
  stored = Json::parse(call("GET", "/api/store/entries/e1").body);
  EXPECT_EQ(stored["folderId"], "f2");
  // e1 did not hold "gone" before, so it is dropped while t2 stays; folder f2 exists and is set.
  EXPECT_EQ(stored["tags"], Json::array({"t2"}));
  EXPECT_EQ(Json::parse(call("GET", "/api/store/entries/e2").body)["tags"], Json::array({"far", "t2"}));

  // A patch on an unknown entry answers null, like a read, and creates nothing.
  EXPECT_EQ(call("PATCH", "/api/store/entries/nobody", R"({"title":"x"})").body, "null");
  EXPECT_EQ(call("GET", "/api/store/entries/nobody").body, "null");
}

// A web engine can hand the page a lone UTF-16 surrogate while text is typed; JSON.stringify
// writes it as an escape that is no Unicode text. The save keeps the rest and stores U+FFFD.
TEST_F(StoreRoutes, LoneSurrogatesAreStoredAsReplacementCharacters) {
  ASSERT_EQ(call("PUT", "/api/store/entries/e1", kEntry).status, 204);
  const Response answer = call("PATCH", "/api/store/entries/e1",
                               R"({"title":"a\ud83db \udE00c \\ud83d \ud83d\ude00 \ud83d\u0041","content":"\ud800"})");
  ASSERT_EQ(answer.status, 200) << answer.body;
  const Json stored = Json::parse(call("GET", "/api/store/entries/e1").body);
  EXPECT_EQ(stored["title"], "a\uFFFDb \uFFFDc \\ud83d \U0001F600 \uFFFDA");
  EXPECT_EQ(stored["content"], "\uFFFD");
  std::string whole = kEntry;
  // A whole-record PUT is repaired the same way as a patch: a lone low surrogate as the title
  // becomes U+FFFD.
  whole.replace(whole.find("Matin"), 5, R"(\udc00)");
  ASSERT_EQ(call("PUT", "/api/store/entries/e1", whole).status, 204);
  EXPECT_EQ(Json::parse(call("GET", "/api/store/entries/e1").body)["title"], "\uFFFD");
}

// A record written by a later version, or arriving by sync, keeps the fields this one does not know.
TEST_F(StoreRoutes, FieldsOfLaterVersionsAreKeptAndReturned) {
  Json entry = Json::parse(kEntry);
  Json location = entry["location"];
  // An unknown altitude nested in the location and an extra humidity in the weather show that
  // unknown fields are kept below the top level too.
  location["altitude"] = 35;
  entry.erase("location");
  entry["weather"] = Json::parse(R"({"temp":12,"description":"Nuageux","icon":"04d","city":"Lyon","fetchedAt":3,"humidity":80})");
  entry["location"] = location;
  entry["pinned"] = true;
  entry["links"] = Json::array({"https://example.org"});
  ASSERT_EQ(call("PUT", "/api/store/entries/e1", entry.dump()).status, 204);
  // The read gives back exactly what was written, unknown fields and all.
  EXPECT_EQ(call("GET", "/api/store/entries/e1").body, writeJson(entry));
  call("PATCH", "/api/store/entries/e1", R"({"title":"Soir"})");
  // Deleting f1 removes folderId from the entry, which writes the whole record again; its unknown
  // fields must still be there afterwards.
  call("DELETE", "/api/store/folders/f1");  // a cascade writes the entry again
  Json stored = Json::parse(call("GET", "/api/store/entries/e1").body);
  entry["title"] = "Soir";
  entry.erase("folderId");
  entry["dateModified"] = stored["dateModified"];
  EXPECT_EQ(stored, entry);
  // The export carries them too.
  EXPECT_EQ(Json::parse(call("GET", "/api/store/export").body)["entries"][0], entry);

  // A folder with an icon and a tag with a color come back exactly as written.
  const std::string folder = R"({"id":"f9","name":"Voyages","color":"#3b82f6","createdAt":1,"icon":"✈️"})";
  const std::string tag = R"({"id":"t9","name":"plage","color":"#ff0000"})";
  ASSERT_EQ(call("PUT", "/api/store/folders/f9", folder).status, 204);
  ASSERT_EQ(call("PUT", "/api/store/tags/t9", tag).status, 204);
  EXPECT_EQ(call("GET", "/api/store/folders").body, "[" + folder + "]");
  EXPECT_EQ(call("GET", "/api/store/tags").body, "[" + tag + "]");
}

TEST_F(StoreRoutes, ADayWithoutMonthIsADayOfJanuary) {
  Json entry = Json::parse(kEntry);
  entry["dateCreated"] = 1705320000000;  // 15 January 2024, 12:00 UTC
  ASSERT_EQ(call("PUT", "/api/store/entries/e1", entry.dump()).status, 204);
  // With no month, day=15 is read as 15 January of 2024, which holds the entry; day 16 does not.
  const Response answer = call("GET", "/api/store/entries/by-date?year=2024&day=15");
  EXPECT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(Json::parse(answer.body).size(), 1u);
  EXPECT_EQ(call("GET", "/api/store/entries/by-date?year=2024&day=16").body, "[]");
}

TEST_F(StoreRoutes, BadRequestsAreRefusedClearlyAndStoreNothing) {
  ASSERT_EQ(call("PUT", "/api/store/entries/e1", kEntry).status, 204);
  ASSERT_EQ(call("POST", "/api/store/settings/seed").status, 204);
  // Taken after the valid entry and the seed, so that each refused request can be checked to leave
  // all of it unchanged.
  const std::string before = storeContents();

  Json wrongTitle = Json::parse(kEntry);
  wrongTitle["title"] = 3;
  Json noId = Json::parse(kEntry);
  noId.erase("id");
  Json badMood = Json::parse(kEntry);
  badMood["mood"] = "euphoric";
  Json otherId = Json::parse(kEntry);
  otherId["id"] = "e2";
  Json huge = Json::parse(kEntry);
  // Content of kMaxRecordBody bytes plus the entry's other fields exceeds the record limit, which
  // answers 413.
  huge["content"] = std::string(kMaxRecordBody, 'x');
  // An unknown field, and a weather object, nested 50,000 levels: about 100 KB.
  const std::string deepValue = std::string(50'000, '[') + std::string(50'000, ']');
  Json escapingId = Json::parse(kEntry);
  // An id holding path separators must be refused wherever an id appears: in the address, the
  // body, photoIds and folderId.
  escapingId["id"] = "../../escaped";
  Json escapingPhoto = Json::parse(kEntry);
  escapingPhoto["photoIds"] = {"../../photo-escape"};
  Json farNorth = Json::parse(kEntry);
  // 91 degrees lies past the pole.
  farNorth["location"]["lat"] = 91;
  Json afterYear9999 = Json::parse(kEntry);
  // 253402300800000 ms is the first instant of the year 10000.
  afterYear9999["dateCreated"] = 253402300800000;

  // Each case gives the request, the status and a part of the error text. Quotes in the expected
  // texts are escaped because the error is sought in the raw JSON body.
  const struct {
    const char* method;
    std::string target;
    std::string body;
    int status;
    std::string error;
  } cases[] = {
      {"PUT", "/api/store/entries/e1", "{\"id\": \"e1\",", 400, "invalid JSON"},
      {"PUT", "/api/store/entries/e1", "{\"id\":\"e1\",\"title\":\"\xff\"}", 400, "invalid JSON"},
      {"PUT", "/api/store/entries/e1", wrongTitle.dump(), 400, R"(entry: field \"title\": expected a text, got number)"},
      {"PUT", "/api/store/entries/e1", noId.dump(), 400, R"(entry: field \"id\": missing)"},
      {"PUT", "/api/store/entries/e1", badMood.dump(), 400, R"(entry: field \"mood\": unknown mood \"euphoric\")"},
      {"PUT", "/api/store/entries/e1", otherId.dump(), 400, "does not match the address"},
      {"PUT", "/api/store/entries/e1", huge.dump(), 413, "Ces données sont trop volumineuses : 16 Mo au plus."},
      {"PUT", "/api/store/folders/f1", "[]", 400, "folder: expected a JSON object, got array"},
      {"PUT", "/api/store/tags/t1", R"({"id":"t1","name":null})", 400, R"(tag: field \"name\": missing)"},
      {"PATCH", "/api/store/settings", R"({"theme":null})", 400, R"(field \"theme\": cannot be removed)"},
      {"PATCH", "/api/store/settings", R"({"autoWeather":"yes"})", 400, "expected true or false"},
      {"PATCH", "/api/store/settings", R"({"theme":"sepia"})", 400, R"(field \"theme\": unknown theme \"sepia\")"},
      {"PATCH", "/api/store/settings", R"({"language":"de"})", 400, R"(field \"language\": unknown language \"de\")"},
      {"PATCH", "/api/store/entries/e1", R"({"title":"x","dateModified":5})", 400,
       R"(field \"dateModified\": cannot be changed by an update)"},
      {"PATCH", "/api/store/entries/e1", R"({"mood":"euphoric"})", 400, R"(unknown mood \"euphoric\")"},
      {"PATCH", "/api/store/entries/e1", R"({"tags":"t1"})", 400, "expected an array of texts"},
      {"PATCH", "/api/store/settings", R"({"syncConfig":{"url":"x"}})", 400, R"(settings.syncConfig: field \"provider\": missing)"},
      {"PATCH", "/api/store/settings", R"({"syncConfig":{"provider":"nextcloud","url":"x","username":"u","password":"p"}})",
       400, "credential store"},
      {"POST", "/api/store/entries/find", R"({"tags":"t1"})", 400, "expected an array of texts"},
      {"GET", "/api/store/entries/by-date?year=2024&month=13", "", 400, "month: must lie between 1 and 12"},
      {"GET", "/api/store/entries/by-date?month=1", "", 400, "year is required"},
      {"PUT", "/api/store/photos/p1?entryId=e1&filename=a.webp&addedAt=1", "RIFFth", 400, "pictureSize is required"},
      {"PUT", "/api/store/photos/p1?entryId=e1&filename=a.webp&addedAt=1&pictureSize=6", "RIFFth", 400,
       "leave a thumbnail"},
      {"PUT", "/api/store/photos/p1?filename=a.webp&addedAt=1&pictureSize=4", "RIFFth", 400, "entryId is required"},
      {"PUT", "/api/store/photos/p1?entryId=e1&filename=a.webp&addedAt=soon&pictureSize=4", "RIFFth", 400,
       "addedAt: expected an integer"},
      {"PUT", "/api/store/entries/e1", std::string(kMaxRequestBody + 1, ' '), 413,
       "Ces données sont trop volumineuses : 256 Mo au plus."},
      {"PUT", "/api/store/entries/e1", kEntry.substr(0, kEntry.size() - 1) + ",\"x\":" + deepValue + "}", 400,
       "invalid JSON: JSON nested deeper than 64 levels"},
      {"PUT", "/api/store/entries/e1", R"({"id":"e1","weather":)" + deepValue + "}", 400, "nested deeper than 64 levels"},
      {"PATCH", "/api/store/settings", "{\"theme\":" + deepValue + "}", 400, "nested deeper than 64 levels"},
      {"PUT", "/api/store/entries/..%2F..%2Fescaped", escapingId.dump(), 400, "is not a plain id"},
      {"PUT", "/api/store/entries/e1", escapingId.dump(), 400, R"(entry: field \"id\": an id holds only letters)"},
      {"PUT", "/api/store/entries/e1", escapingPhoto.dump(), 400, R"(entry: field \"photoIds\": an id holds only)"},
      {"PATCH", "/api/store/entries/e1", R"({"folderId":"../f1"})", 400, R"(field \"folderId\": an id holds only)"},
      {"DELETE", "/api/store/entries/e1%20", "", 400, "is not a plain id"},
      {"GET", "/api/store/photos/..%2Fp1/picture", "", 400, "is not a plain id"},
      {"PUT", "/api/store/photos/p1?entryId=..%2Fe1&filename=a.webp&addedAt=1&pictureSize=4", "RIFFth", 400,
       "entryId is not a plain id"},
      {"PUT", "/api/store/entries/e1", farNorth.dump(), 400, R"(entry.location: field \"lat\": not a position)"},
      {"PUT", "/api/store/entries/e1", afterYear9999.dump(), 400, "a time outside the years 1 to 9999"},
      {"PUT", "/api/store/folders/f1", R"json({"id":"f1","name":"Suivi","color":"url(https://tracker.example/p.png)","createdAt":1})json",
       400, R"(folder: field \"color\": expected \"#\" and 3 or 6 hexadecimal digits)"},
  };
  for (const auto& c : cases) {
    const Response answer = call(c.method, c.target, c.body);
    EXPECT_EQ(answer.status, c.status) << c.method << " " << c.target << ": " << answer.body;
    EXPECT_NE(answer.body.find(c.error), std::string::npos) << answer.body;
    // Every refusal, whatever its status, is a JSON object whose first member is error.
    EXPECT_TRUE(answer.body.starts_with(R"({"error":")")) << answer.body;
  }
  // No case may have stored anything, the deep, oversized and path-like ones included.
  EXPECT_EQ(storeContents(), before);
  // The store still exports after all the refusals.
  EXPECT_EQ(call("GET", "/api/store/export").status, 200);
}

}  // namespace
}  // namespace brivane::api
