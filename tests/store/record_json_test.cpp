/*
 * Checks how the journal's records map to and from JSON. toJson writes the fields in a fixed
 * order, writes numbers as JavaScript does and leaves out unset optionals. The readers rebuild
 * each record, keep unknown fields in their order and throw InvalidRecord with a message that
 * names the record path and the field. JSON from outside must meet the bounds from
 * record_bounds.hpp: plain ids, positions, years 1 to 9999, hexadecimal folder colours and a
 * nesting depth tied to kMaxRecordDepth. RecordOrigin::Store reads stored rows without those
 * bounds. The changes and filter readers are checked for how they treat null, empty and wrongly
 * typed fields.
 */
#include <gtest/gtest.h>

#include <limits>

#include "common/json_text.hpp"
#include "common/parse_json.hpp"
#include "store/record_bounds.hpp"
#include "store/record_json.hpp"

namespace brivane::store {
namespace {

// Sets every field, optional ones included, so that one record covers many cases: non-ASCII text,
// a quote and a newline in content, a negative temperature and a whole-valued latitude.
Entry fullEntry() {
  return Entry{
      .id = "6f1c0d2e-3b4a-4c5d-8e9f-0a1b2c3d4e5f",
      .title = "Matin à Paris",
      .content = "Café\n\"noir\"",
      .dateCreated = 1711839600000,
      .dateModified = 1711843200123,
      .folderId = "f1",
      .tags = {"t1", "t2"},
      .photoIds = {"p1"},
      .mood = "calm",
      .weather = WeatherSnapshot{.temp = -3, .description = "Ciel dégagé", .icon = "01d", .city = "Paris", .fetchedAt = 1711839600500},
      .location = PlaceInfo{.city = "Paris", .country = "FR", .lat = 48.0, .lon = 2.352222},
  };
}

TEST(RecordJson, EntryFieldsInOrderWithJavaScriptNumbers) {
  // The expected text shows the number and escaping rules. The latitude 48.0 is written as 48, the
  // way JavaScript prints it, and millisecond times stay integers. Non-ASCII characters appear as
  // they are, while the quote and the newline are escaped.
  EXPECT_EQ(writeJson(toJson(fullEntry())),
            R"({"id":"6f1c0d2e-3b4a-4c5d-8e9f-0a1b2c3d4e5f","title":"Matin à Paris","content":"Café\n\"noir\"",)"
            R"("dateCreated":1711839600000,"dateModified":1711843200123,"folderId":"f1","tags":["t1","t2"],)"
            R"("photoIds":["p1"],"mood":"calm","weather":{"temp":-3,"description":"Ciel dégagé","icon":"01d",)"
            R"("city":"Paris","fetchedAt":1711839600500},"location":{"city":"Paris","country":"FR","lat":48,"lon":2.352222}})");
}

TEST(RecordJson, AbsentOptionalFieldsAreLeftOut) {
  Entry bare;
  bare.id = "e";
  bare.dateCreated = 1;
  bare.dateModified = 2;
  // A default Entry still writes title, content and both id arrays, even when they are empty. Only
  // the optional fields folderId, mood, weather and location are dropped.
  EXPECT_EQ(writeJson(toJson(bare)), R"({"id":"e","title":"","content":"","dateCreated":1,"dateModified":2,"tags":[],"photoIds":[]})");
  // Settings{} writes its defaults. id, syncProvider and syncConfig are left out while they are
  // unset.
  EXPECT_EQ(writeJson(toJson(Settings{})),
            R"({"theme":"system","language":"fr","autoWeather":true,"autoLocation":false,"encryptionEnabled":false,"autoSync":true})");
}

TEST(RecordJson, PhotoJsonCarriesNoPicture) {
  Photo photo{.id = "p", .entryId = "e", .filename = "a.webp", .mimeType = "image/webp", .size = 3,
              .blob = "abc", .thumbnailBlob = "x", .addedAt = 9};
  // blob and thumbnailBlob are set on this photo but do not appear in the output, so a photo's
  // JSON never carries picture bytes.
  EXPECT_EQ(writeJson(toJson(photo)),
            R"({"id":"p","entryId":"e","filename":"a.webp","mimeType":"image/webp","size":3,"addedAt":9})");
}

TEST(RecordJson, RecordsRoundTrip) {
  // Each comparison uses the record's equality, so every field that is written must also be read
  // back, including the nested SyncConfig.
  EXPECT_EQ(entryFromJson(toJson(fullEntry())), fullEntry());
  const Folder folder{.id = "f", .name = "Voyages", .color = "#3b82f6", .createdAt = 5};
  EXPECT_EQ(folderFromJson(toJson(folder)), folder);
  Settings settings;
  settings.id = 1;
  settings.syncProvider = "nextcloud";
  // syncProvider and syncConfig.provider hold different values here, so the round trip has to keep
  // the two apart.
  settings.syncConfig = SyncConfig{.provider = "owncloud", .url = "https://x", .username = "u", .password = "old"};
  EXPECT_EQ(settingsFromJson(toJson(settings)), settings);
}

// A later version's fields come back after the known ones, as they came, nested records included.
TEST(RecordJson, UnknownFieldsAreKeptInOrder) {
  Json entry = toJson(fullEntry());
  // humidity nests an unknown field inside a known sub-record, while pinned and links are added at
  // the top level.
  entry["weather"]["humidity"] = 80;
  entry["pinned"] = true;
  entry["links"] = Json::array({Json{{"url", "https://example.org"}}});
  // The JSON is read and then written again, and the text must match, which requires the unknown
  // fields to keep both their order and their nesting.
  EXPECT_EQ(writeJson(toJson(entryFromJson(entry))), writeJson(entry));
  Json settings = toJson(Settings{});
  settings["fontSize"] = 14;
  settings["accent"] = nullptr;
  EXPECT_EQ(writeJson(toJson(settingsFromJson(settings))), writeJson(settings));
  Json folder = toJson(Folder{.id = "f", .name = "Voyages", .color = "#3b82f6", .createdAt = 5});
  folder["icon"] = "✈️";
  EXPECT_EQ(writeJson(toJson(folderFromJson(folder))), writeJson(folder));
  Json tag = toJson(Tag{.id = "t", .name = "plage"});
  tag["color"] = "#ff0000";
  EXPECT_EQ(writeJson(toJson(tagFromJson(tag))), writeJson(tag));
  // When no extra fields are present, unknownFields stays null.
  EXPECT_EQ(entryFromJson(toJson(fullEntry())).unknownFields, nullptr);
}

TEST(RecordJson, OutsideRecordsAreCheckedFieldByField) {
  const Json good = toJson(fullEntry());
  // The messages take two forms. A wrong JSON type is named by its type ("got string"), while a
  // number that is not an integer is named by its value ("got 1.5"). An array with a bad element
  // says "found a number".
  const struct {
    const char* field;
    Json value;  // null: the field is removed
    const char* error;
  } cases[] = {
      {"id", nullptr, R"(entry: field "id": missing)"},
      {"id", "", R"(entry: field "id": must not be empty)"},
      {"title", 3, R"(entry: field "title": expected a text, got number)"},
      {"dateCreated", "2024-03-31", R"(entry: field "dateCreated": expected an integer, got string)"},
      {"dateCreated", 1.5, R"(entry: field "dateCreated": expected an integer, got 1.5)"},
      {"tags", {"a", 2}, R"(entry: field "tags": expected an array of texts, found a number)"},
      {"photoIds", "p1", R"(entry: field "photoIds": expected an array of texts, got string)"},
      {"mood", "joyful", R"(entry: field "mood": unknown mood "joyful")"},
      {"weather", {{"temp", "cold"}}, R"(entry.weather: field "temp": expected an integer, got string)"},
      {"location", 4, R"(entry.location: expected a JSON object, got number)"},
  };
  // Each case changes one field of a valid entry, so the error can come from that field alone. The
  // message gives the record path, the field and then the reason.
  for (const auto& c : cases) {
    Json json = good;
    if (c.value.is_null()) json.erase(c.field);
    else json[c.field] = c.value;
    try {
      entryFromJson(json);
      ADD_FAILURE() << c.field << " accepted";
    } catch (const InvalidRecord& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
  // A top-level value that is not an object is refused as well.
  EXPECT_THROW(entryFromJson(Json::array()), InvalidRecord);
}

// Values that would become a path, a style or a broken calendar: refused from outside, naming
// the record and the field.
TEST(RecordJson, OutsideRecordsKeepToTheJournalsBounds) {
  const std::string notPlain = R"(: an id holds only letters, digits, "-" and "_", at most 64)";
  const std::string notPosition = ": not a position (latitude -90 to 90, longitude -180 to 180)";
  const std::string outsideYears = ": a time outside the years 1 to 9999";
  // Only lat and lon vary. country is left empty, and the accepted edge case further down shows
  // that an empty country passes.
  const auto place = [](double lat, double lon) { return Json{{"city", "Paris"}, {"country", ""}, {"lat", lat}, {"lon", lon}}; };
  const auto weatherAt = [](std::int64_t time) {
    return Json{{"temp", 1}, {"description", ""}, {"icon", ""}, {"city", ""}, {"fetchedAt", time}};
  };
  const struct {
    const char* field;
    Json value;
    std::string error;
  } cases[] = {
      {"id", "../../escaped", R"(entry: field "id")" + notPlain},
      {"id", std::string(65, 'a'), R"(entry: field "id")" + notPlain},
      {"id", "e 1", R"(entry: field "id")" + notPlain},
      {"id", "été", R"(entry: field "id")" + notPlain},
      {"folderId", "../f", R"(entry: field "folderId")" + notPlain},
      {"tags", {"t1", "t/2"}, R"(entry: field "tags")" + notPlain},
      {"photoIds", {"../../photo-escape"}, R"(entry: field "photoIds")" + notPlain},
      {"location", place(91, 0), R"(entry.location: field "lat")" + notPosition},
      {"location", place(-90.000001, 0), R"(entry.location: field "lat")" + notPosition},
      {"location", place(0, 180.5), R"(entry.location: field "lon")" + notPosition},
      {"location", place(std::numeric_limits<double>::infinity(), 0), R"(entry.location: field "lat")" + notPosition},
      {"dateCreated", kLatestTime + 1, R"(entry: field "dateCreated")" + outsideYears},
      {"dateModified", kEarliestTime - 1, R"(entry: field "dateModified")" + outsideYears},
      {"dateCreated", std::numeric_limits<std::int64_t>::min(), R"(entry: field "dateCreated")" + outsideYears},
      {"weather", weatherAt(kLatestTime + 1), R"(entry.weather: field "fetchedAt")" + outsideYears},
  };
  // Each value lies just past a bound. Infinity is refused like an out-of-range latitude, and the
  // int64 minimum is refused like any early time.
  for (const auto& c : cases) {
    Json json = toJson(fullEntry());
    json[c.field] = c.value;
    try {
      entryFromJson(json);
      ADD_FAILURE() << c.field << " " << c.value.dump() << " accepted";
    } catch (const InvalidRecord& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
  // The bounds themselves are in.
  Json edges = toJson(fullEntry());
  edges["dateCreated"] = kEarliestTime;
  edges["dateModified"] = kLatestTime;
  edges["location"] = place(-90, 180);
  edges["id"] = std::string(64, 'Z');
  // An id of exactly 64 characters, latitude -90, longitude 180, kEarliestTime and kLatestTime are
  // all accepted, so every range is closed at both ends.
  EXPECT_NO_THROW(entryFromJson(edges));

  Json photo = toJson(Photo{.id = "p", .entryId = "e", .filename = "a.webp", .mimeType = "image/webp", .size = 3, .addedAt = 9});
  photo["entryId"] = "../e";
  EXPECT_THROW(photoFromJson(photo), InvalidRecord);
  EXPECT_THROW(tagFromJson(Json{{"id", "a.b"}, {"name", "x"}}), InvalidRecord);
  // The photo, tag and change readers apply the same id rules. entryChangesFromJson checks
  // folderId and each tag even in a partial update.
  EXPECT_THROW(entryChangesFromJson(Json{{"folderId", "../f"}}), InvalidRecord);
  EXPECT_THROW(entryChangesFromJson(Json{{"tags", {"t", "/"}}}), InvalidRecord);
}

// A folder's colour goes into the page's style as it is: only "#rgb" and "#rrggbb" come in.
TEST(RecordJson, FolderColoursArePlainHexadecimalInLowerCase) {
  const auto folderIn = [](const char* color) {
    return Json{{"id", "f"}, {"name", "Voyages"}, {"color", color}, {"createdAt", 5}};
  };
  // Upper-case digits are accepted and stored in lower case. The three-digit form stays three
  // digits.
  EXPECT_EQ(folderFromJson(folderIn("#3B82F6")).color, "#3b82f6");
  EXPECT_EQ(folderFromJson(folderIn("#AbC")).color, "#abc");
  // Every refusal gives the same message, whether the cause is a wrong length, a non-hex digit, a
  // missing "#", a trailing ";", a colour name or an empty text.
  for (const char* refused : {"url(https://tracker.example/p.png)", "red", "#12345", "#1234567", "#ggg", "3b82f6", "#3b82f6;",
                              "", "#"}) {
    try {
      folderFromJson(folderIn(refused));
      ADD_FAILURE() << refused << " accepted";
    } catch (const InvalidRecord& error) {
      EXPECT_EQ(std::string(error.what()), R"(folder: field "color": expected "#" and 3 or 6 hexadecimal digits)");
    }
  }
}

// Unknown fields are kept and written back inside the documents that carry the record: a record
// deeper than those leave room for is refused, at any place it nests.
TEST(RecordJson, RecordsNestedDeeperThanTheirDocumentsAllowAreRefused) {
  // Wraps 1 in the given number of arrays, so nestedValue(3) gives [[[1]]], which is three levels
  // deep.
  const auto nestedValue = [](int levels) {
    Json value = 1;
    for (int i = 0; i < levels; ++i) value = Json::array({value});
    return value;
  };
  Json entry = toJson(fullEntry());
  entry["extra"] = nestedValue(kMaxRecordDepth - 1);  // the entry's object is one more level
  EXPECT_NO_THROW(entryFromJson(entry));
  // One level more than the accepted depth is refused.
  entry["extra"] = nestedValue(kMaxRecordDepth);
  EXPECT_THROW(entryFromJson(entry), InvalidRecord);
  Json weather = toJson(fullEntry());
  // The value that passes at the top level fails here, because the weather object adds one more
  // level. Depth is counted from the entry's root.
  weather["weather"]["extra"] = nestedValue(kMaxRecordDepth - 1);
  EXPECT_THROW(entryFromJson(weather), InvalidRecord);
  Json folder{{"id", "f"}, {"name", "n"}, {"color", "#fff"}, {"createdAt", 1}, {"extra", nestedValue(kMaxRecordDepth)}};
  EXPECT_THROW(folderFromJson(folder), InvalidRecord);

  // The deepest record taken fits in the export document and reads back.
  entry["extra"] = nestedValue(kMaxRecordDepth - 1);
  // The document adds an object and an array around the entry. It still writes with indentation
  // and parses back equal.
  const Json document{{"entries", Json::array({toJson(entryFromJson(entry))})}};
  EXPECT_EQ(parseJson(writeJson(document, 2)), document);
}

// Rows the store wrote are read as they are: a row an earlier version took stays readable.
TEST(RecordJson, StoredRowsAreReadWithoutTheBounds) {
  Json json = toJson(fullEntry());
  json["id"] = "ancienne entrée";
  json["tags"] = {"t.1"};
  // Store rows skip the id and tag checks, so an id with a space and an accent reads back. The
  // same JSON from outside throws.
  EXPECT_EQ(entryFromJson(json, RecordOrigin::Store).id, "ancienne entrée");
  EXPECT_THROW(entryFromJson(json), InvalidRecord);
}

TEST(RecordJson, JavaScriptNumbersAndNullOptionalsAreAccepted) {
  Json json = toJson(fullEntry());
  // A whole-valued double is taken for an integer field, a null optional reads as absent, and an
  // extra field causes no failure.
  json["dateCreated"] = 1711839600000.0;
  json["folderId"] = nullptr;
  json["extra"] = "ignored";
  const Entry entry = entryFromJson(json);
  EXPECT_EQ(entry.dateCreated, 1711839600000);
  EXPECT_FALSE(entry.folderId);
}

TEST(RecordJson, SettingsChangesNameFieldsAndRemovals) {
  const SettingsChanges theme = settingsChangesFromJson(Json{{"theme", "dark"}});
  EXPECT_EQ(theme.theme, "dark");
  EXPECT_FALSE(theme.syncConfig);
  EXPECT_FALSE(theme.language);

  // For syncProvider and syncConfig, the outer optional means "named in the change" and the inner
  // one holds the new value. A JSON null therefore gives a set outer optional holding an empty
  // inner one, which means removal.
  const SettingsChanges removal = settingsChangesFromJson(Json{{"syncProvider", nullptr}, {"syncConfig", nullptr}});
  ASSERT_TRUE(removal.syncProvider);
  EXPECT_FALSE(*removal.syncProvider);
  ASSERT_TRUE(removal.syncConfig);
  EXPECT_FALSE(*removal.syncConfig);

  // theme and autoSync cannot be removed. A string given for a boolean, an id, and a syncConfig
  // that lacks fields are all refused.
  EXPECT_THROW(settingsChangesFromJson(Json{{"theme", nullptr}}), InvalidRecord);
  EXPECT_THROW(settingsChangesFromJson(Json{{"autoWeather", "yes"}}), InvalidRecord);
  EXPECT_THROW(settingsChangesFromJson(Json{{"autoSync", nullptr}}), InvalidRecord);
  EXPECT_THROW(settingsChangesFromJson(Json{{"id", 2}}), InvalidRecord);
  EXPECT_THROW(settingsChangesFromJson(Json{{"syncConfig", {{"url", "x"}}}}), InvalidRecord);
  EXPECT_THROW(settingsChangesFromJson(
                   Json{{"syncConfig", {{"provider", "nextcloud"}, {"url", "x"}, {"username", "u"}, {"password", "p"}}}}),
               InvalidRecord);
}

// A row written before the automatic sync existed has it on; a stored choice is kept.
TEST(RecordJson, AutomaticSyncIsOnUnlessTurnedOff) {
  Json old = toJson(Settings{});
  old.erase("autoSync");
  // A stored row that has no autoSync reads as true.
  EXPECT_TRUE(settingsFromJson(old).autoSync);
  old["autoSync"] = false;
  EXPECT_FALSE(settingsFromJson(old).autoSync);
  EXPECT_EQ(settingsChangesFromJson(Json{{"autoSync", false}}).autoSync, false);
  // In a change, an autoSync that is not named stays empty, so that setting is left as it was.
  EXPECT_FALSE(settingsChangesFromJson(Json{{"theme", "dark"}}).autoSync);
}

TEST(RecordJson, FilterTreatsEmptyFieldsAsAbsent) {
  // An empty folderId counts as absent, and an empty tags array means no tag filter. tags must be
  // an array, so a comma-separated string is refused.
  const EntryFilter filter = entryFilterFromJson(Json{{"folderId", ""}, {"query", "Café"}, {"tags", Json::array()}});
  EXPECT_FALSE(filter.folderId);
  EXPECT_EQ(filter.query, "Café");
  EXPECT_TRUE(filter.tags.empty());
  EXPECT_THROW(entryFilterFromJson(Json{{"tags", "a,b"}}), InvalidRecord);
}

}  // namespace
}  // namespace brivane::store
