/*
 * Converts records between JSON and their structs in both directions. Each ...FromJson builds a
 * FieldReader over one object, which reads typed fields, throws InvalidRecord naming the record
 * and field, applies bounds and plain-id checks only to records from outside, and gathers fields
 * it does not know so they are kept. Each toJson writes the known fields and then adds the kept
 * ones back through withUnknown. The change readers tell a missing field (no change) from a null
 * one (removal or refusal), and the filter and workspace readers take request parameters.
 */
#include "store/record_json.hpp"

#include <algorithm>
#include <cmath>

#include "store/plain_id.hpp"
#include "store/record_bounds.hpp"

namespace brivane::store {
namespace {

// Every number is named "number", so messages do not tell integers from floats.
const char* typeName(const Json& value) {
  return value.is_number() ? "number" : value.type_name();
}

// The nesting of value (0 for a number or a text), counted no deeper than limit + 1, so that
// the walk itself stays shallow.
int nestingOf(const Json& value, int limit) {
  // A text or number is 0, and each object or array adds one: with limit 3, {"a":[1]} gives 2. At
  // limit 0 a structured value returns 1 without looking inside, and the loop stops once deepest
  // reaches limit, so recursion never goes past limit + 1 levels.
  if (!value.is_structured()) return 0;
  int deepest = 0;
  for (auto it = value.begin(); it != value.end() && limit > 0 && deepest < limit; ++it) {
    deepest = std::max(deepest, nestingOf(*it, limit - 1));
  }
  return deepest + 1;
}

// Reads the fields of one JSON object, naming the record and the field in every error. The
// bounds of record_bounds.hpp and plain ids are checked on records from outside only: rows the
// store wrote are read as they are, so that no row an earlier version took can break a read.
class FieldReader {
 public:
  // The default origin is Outside, so checks are on unless a caller says the record came from the
  // store; a non-object throws at once, so every read below can assume an object.
  FieldReader(const Json& json, std::string context, RecordOrigin origin = RecordOrigin::Outside)
      : json_(json), context_(std::move(context)), checked_(origin == RecordOrigin::Outside) {
    if (!json_.is_object()) {
      throw InvalidRecord(context_ + ": expected a JSON object, got " + typeName(json_));
    }
  }

  bool checked() const { return checked_; }

  // For a whole record: its unknown fields are kept, and must fit in the documents it goes into.
  void requireRecordDepth() const {
    // nestingOf counts only to kMaxRecordDepth + 1, which is enough to see the bound passed.
    if (checked_ && nestingOf(json_, kMaxRecordDepth) > kMaxRecordDepth) {
      throw InvalidRecord(context_ + ": nested deeper than " + std::to_string(kMaxRecordDepth) + " levels");
    }
  }

  // has treats a null value as missing; named sees any present key, null included, which is how
  // the change readers tell removal from no change.
  bool has(const char* name) const { return json_.contains(name) && !json_.at(name).is_null(); }
  bool named(const char* name) const { return json_.contains(name); }

  [[noreturn]] void fail(const char* name, const std::string& problem) const {
    throw InvalidRecord(context_ + ": field \"" + name + "\": " + problem);
  }

  // A missing field and a null one both fail as "missing".
  const Json& required(const char* name) const {
    if (!has(name)) fail(name, "missing");
    return json_.at(name);
  }

  std::string text(const char* name) const { return asText(name, required(name)); }

  // The empty check holds for every origin, unlike the plain-id check.
  std::string key(const char* name) const {
    std::string value = text(name);
    if (value.empty()) fail(name, "must not be empty");
    return value;
  }

  std::optional<std::string> optionalText(const char* name) const {
    if (!has(name)) return std::nullopt;
    return asText(name, json_.at(name));
  }

  // A record's id, or the id of a record it refers to: it may become a file or server name.
  std::string id(const char* name) const {
    std::string value = key(name);
    requirePlainId(name, value);
    return value;
  }

  // A missing or null id is none, not an error; a present one gets the plain-id check when
  // checked.
  std::optional<std::string> optionalId(const char* name) const {
    std::optional<std::string> value = optionalText(name);
    if (value) requirePlainId(name, *value);
    return value;
  }

  // Each id of the list gets the plain-id check; an empty list passes.
  std::vector<std::string> idList(const char* name) const {
    std::vector<std::string> ids = textList(name);
    for (const std::string& id : ids) requirePlainId(name, id);
    return ids;
  }

  // Store rows skip the year bounds, so a stored time outside them still reads.
  TimeMs time(const char* name) const {
    const TimeMs value = integer(name);
    if (checked_ && !isSupportedTime(value)) {
      fail(name, "a time outside the years " + std::to_string(kFirstYear) + " to " + std::to_string(kLastYear));
    }
    return value;
  }

  std::int64_t integer(const char* name) const { return asInteger(name, required(name)); }

  std::optional<std::int64_t> optionalInteger(const char* name) const {
    if (!has(name)) return std::nullopt;
    return asInteger(name, json_.at(name));
  }

  // Any JSON number is taken as a double, integers included.
  double number(const char* name) const {
    const Json& value = required(name);
    if (!value.is_number()) fail(name, std::string("expected a number, got ") + typeName(value));
    return value.get<double>();
  }

  bool boolean(const char* name) const { return asBoolean(name, required(name)); }

  // Every item must be a text; the first that is not fails the whole list.
  std::vector<std::string> textList(const char* name) const {
    const Json& value = required(name);
    if (!value.is_array()) fail(name, std::string("expected an array of texts, got ") + typeName(value));
    std::vector<std::string> items;
    items.reserve(value.size());
    for (const Json& item : value) {
      if (!item.is_string()) fail(name, std::string("expected an array of texts, found a ") + typeName(item));
      items.push_back(item.get<std::string>());
    }
    return items;
  }

  const Json& at(const char* name) const { return json_.at(name); }

  // The fields of the object that are not among known, in their order; null when there are none.
  UnknownFields unknown(std::initializer_list<std::string_view> known) const {
    // rest stays null until the first unknown key, so an object holding only known keys gives
    // null, which withUnknown and unknownFieldsText treat as none.
    UnknownFields rest;
    for (auto it = json_.begin(); it != json_.end(); ++it) {
      if (std::find(known.begin(), known.end(), it.key()) == known.end()) rest[it.key()] = it.value();
    }
    return rest;
  }
  // The context for a nested object: "entry" and "weather" give "entry.weather".
  std::string nested(const char* name) const { return context_ + "." + name; }

  std::string asText(const char* name, const Json& value) const {
    if (!value.is_string()) fail(name, std::string("expected a text, got ") + typeName(value));
    return value.get<std::string>();
  }

  bool asBoolean(const char* name, const Json& value) const {
    if (!value.is_boolean()) fail(name, std::string("expected true or false, got ") + typeName(value));
    return value.get<bool>();
  }

 private:
  std::int64_t asInteger(const char* name, const Json& value) const {
    // Signed integers pass as they are; an unsigned one passes only up to INT64_MAX, so 2^63
    // fails.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
      const auto unsignedValue = value.get<std::uint64_t>();
      if (unsignedValue <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(unsignedValue);
    }
    // JavaScript has one number type: 48.0 is the integer 48.
    if (value.is_number_float()) {
      const double number = value.get<double>();
      // 48.0 gives 48 and 48.5 fails; 9.2e18 stays below 2^63 (about 9.22e18), so the cast cannot
      // overflow, and NaN and infinities fail isfinite.
      if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.2e18) {
        return static_cast<std::int64_t>(number);
      }
    }
    // fail never returns, so every rejected value ends here; a number is quoted as written, such
    // as 48.5.
    fail(name, std::string("expected an integer, got ") + (value.is_number() ? value.dump() : typeName(value)));
  }

  void requirePlainId(const char* name, const std::string& value) const {
    // Off for store rows, so an id stored before this rule still reads.
    if (checked_ && !isPlainId(value)) {
      fail(name, "an id holds only letters, digits, \"-\" and \"_\", at most " + std::to_string(kMaxIdLength));
    }
  }

  // Held by reference: a FieldReader must not outlive the Json it reads.
  const Json& json_;
  std::string context_;
  bool checked_;
};

template <typename T>
void putOptional(Json& json, const char* name, const std::optional<T>& value) {
  // An empty optional leaves the field out rather than writing null; a value goes through its own
  // toJson.
  if (value) json[name] = toJson(*value);
}

void putOptional(Json& json, const char* name, const std::optional<std::string>& value) {
  // Texts are written as they are, without toJson.
  if (value) json[name] = *value;
}

// The fields this version does not know go back after the ones it writes itself.
Json withUnknown(Json json, const UnknownFields& unknown) {
  // Only an object adds fields, and a field written by the code wins over a kept field of the same
  // name.
  if (!unknown.is_object()) return json;
  for (auto it = unknown.begin(); it != unknown.end(); ++it) {
    if (!json.contains(it.key())) json[it.key()] = it.value();
  }
  return json;
}

// fetchedAt gets the time bounds when checked; fields beyond the five are kept.
WeatherSnapshot weatherFromJson(const Json& json, const std::string& context, RecordOrigin origin) {
  const FieldReader fields(json, context, origin);
  return WeatherSnapshot{
      .temp = fields.integer("temp"),
      .description = fields.text("description"),
      .icon = fields.text("icon"),
      .city = fields.text("city"),
      .fetchedAt = fields.time("fetchedAt"),
      .unknownFields = fields.unknown({"temp", "description", "icon", "city", "fetchedAt"}),
  };
}

PlaceInfo placeFromJson(const Json& json, const std::string& context, RecordOrigin origin) {
  const FieldReader fields(json, context, origin);
  PlaceInfo place{
      .city = fields.text("city"),
      .country = fields.text("country"),
      .lat = fields.number("lat"),
      .lon = fields.number("lon"),
      .unknownFields = fields.unknown({"city", "country", "lat", "lon"}),
  };
  // The position is checked after the read; the field named is lon when lat is in range, else lat:
  // lat 10 with lon 200 names lon.
  if (fields.checked() && !isPosition(place.lat, place.lon)) {
    fields.fail(std::fabs(place.lat) <= 90 ? "lon" : "lat", "not a position (latitude -90 to 90, longitude -180 to 180)");
  }
  return place;
}

SyncConfig syncConfigFromJson(const Json& json, const std::string& context) {
  // Always read as from outside; the password may be missing.
  const FieldReader fields(json, context);
  return SyncConfig{
      .provider = fields.text("provider"),
      .url = fields.text("url"),
      .username = fields.text("username"),
      .password = fields.optionalText("password"),
  };
}

std::optional<std::string> moodField(const FieldReader& fields) {
  std::optional<std::string> mood = fields.optionalText("mood");
  // The mood must match one of kMoods exactly, whatever the origin.
  if (mood && !isMood(*mood)) fields.fail("mood", "unknown mood \"" + *mood + "\"");
  return mood;
}

std::optional<std::int64_t> settingsKey(const FieldReader& fields) {
  const std::optional<std::int64_t> id = fields.optionalInteger("id");
  // Only 1 is accepted; a missing or null id gives none.
  if (id && *id != 1) fields.fail("id", "the settings record is keyed by 1");
  return id;
}

// The only values settingsChangesFromJson accepts for theme and language.
constexpr std::string_view kThemes[] = {"system", "light", "dark"};
constexpr std::string_view kLanguages[] = {"fr", "en"};

// A field of the settings record that must always hold a value: null cannot remove it.
template <typename T, typename Read>
std::optional<T> requiredChange(const FieldReader& fields, const char* name, Read read) {
  // A missing key means no change; a present null fails; any other value goes to read, which
  // checks it.
  if (!fields.named(name)) return std::nullopt;
  if (fields.at(name).is_null()) fields.fail(name, "cannot be removed");
  return read(name, fields.at(name));
}

}  // namespace

bool isMood(std::string_view value) {
  // Exact comparison with each of kMoods, case included.
  return std::any_of(std::begin(kMoods), std::end(kMoods), [&](const char* mood) { return value == mood; });
}

Json toJson(const WeatherSnapshot& weather) {
  return withUnknown(Json{{"temp", weather.temp},
                          {"description", weather.description},
                          {"icon", weather.icon},
                          {"city", weather.city},
                          {"fetchedAt", weather.fetchedAt}},
                     weather.unknownFields);
}

Json toJson(const PlaceInfo& place) {
  return withUnknown(Json{{"city", place.city}, {"country", place.country}, {"lat", place.lat}, {"lon", place.lon}},
                     place.unknownFields);
}

// folderId, mood, weather and location are left out when absent; tags and photoIds are always
// written, even empty.
Json toJson(const Entry& entry) {
  Json json{{"id", entry.id},
            {"title", entry.title},
            {"content", entry.content},
            {"dateCreated", entry.dateCreated},
            {"dateModified", entry.dateModified}};
  putOptional(json, "folderId", entry.folderId);
  json["tags"] = entry.tags;
  json["photoIds"] = entry.photoIds;
  putOptional(json, "mood", entry.mood);
  putOptional(json, "weather", entry.weather);
  putOptional(json, "location", entry.location);
  return withUnknown(std::move(json), entry.unknownFields);
}

Json toJson(const Folder& folder) {
  return withUnknown(
      Json{{"id", folder.id}, {"name", folder.name}, {"color", folder.color}, {"createdAt", folder.createdAt}},
      folder.unknownFields);
}

Json toJson(const Tag& tag) { return withUnknown(Json{{"id", tag.id}, {"name", tag.name}}, tag.unknownFields); }

Json toJson(const Photo& photo) {
  // Only the record fields: the pictures never go into JSON, and a photo keeps no unknown fields.
  return Json{{"id", photo.id},         {"entryId", photo.entryId}, {"filename", photo.filename},
              {"mimeType", photo.mimeType}, {"size", photo.size},       {"addedAt", photo.addedAt}};
}

Json toJson(const SyncConfig& config) {
  Json json{{"provider", config.provider}, {"url", config.url}, {"username", config.username}};
  putOptional(json, "password", config.password);
  return json;
}

Json toJson(const Settings& settings) {
  Json json = Json::object();
  // The id is written only when set; every other known field always is.
  if (settings.id) json["id"] = *settings.id;
  json["theme"] = settings.theme;
  json["language"] = settings.language;
  json["autoWeather"] = settings.autoWeather;
  json["autoLocation"] = settings.autoLocation;
  json["encryptionEnabled"] = settings.encryptionEnabled;
  json["autoSync"] = settings.autoSync;
  putOptional(json, "syncProvider", settings.syncProvider);
  putOptional(json, "syncConfig", settings.syncConfig);
  return withUnknown(std::move(json), settings.unknownFields);
}

Json toJson(const ExportData& data) {
  const auto list = [](const auto& records) {
    Json array = Json::array();
    for (const auto& record : records) array.push_back(toJson(record));
    return array;
  };
  // Each list keeps the order of its vector.
  return Json{{"entries", list(data.entries)}, {"folders", list(data.folders)}, {"tags", list(data.tags)}};
}

Entry entryFromJson(const Json& json, RecordOrigin origin) {
  const FieldReader fields(json, "entry", origin);
  // The depth is checked first, on the whole object with its unknown fields.
  fields.requireRecordDepth();
  Entry entry{
      .id = fields.id("id"),
      .title = fields.text("title"),
      .content = fields.text("content"),
      .dateCreated = fields.time("dateCreated"),
      .dateModified = fields.time("dateModified"),
      .folderId = fields.optionalId("folderId"),
      .tags = fields.idList("tags"),
      .photoIds = fields.idList("photoIds"),
      .mood = moodField(fields),
      .weather = std::nullopt,
      .location = std::nullopt,
      .unknownFields = fields.unknown({"id", "title", "content", "dateCreated", "dateModified", "folderId", "tags",
                                       "photoIds", "mood", "weather", "location"}),
  };
  // weather and location are read last, with the same origin and a nested context; missing or null
  // leaves them none.
  if (fields.has("weather")) entry.weather = weatherFromJson(fields.at("weather"), fields.nested("weather"), origin);
  if (fields.has("location")) entry.location = placeFromJson(fields.at("location"), fields.nested("location"), origin);
  return entry;
}

Folder folderFromJson(const Json& json) {
  // folderFromJson takes no origin, so every folder read here is checked as from outside.
  const FieldReader fields(json, "folder");
  fields.requireRecordDepth();
  Folder folder{
      .id = fields.id("id"),
      .name = fields.text("name"),
      .color = fields.text("color"),
      .createdAt = fields.time("createdAt"),
      .unknownFields = fields.unknown({"id", "name", "color", "createdAt"}),
  };
  // The colour goes into the page's style: nothing but a plain colour may come in.
  const std::optional<std::string> color = folderColor(folder.color);
  if (!color) fields.fail("color", "expected \"#\" and 3 or 6 hexadecimal digits");
  // The colour is stored in the lower case folderColor returns.
  folder.color = *color;
  return folder;
}

Tag tagFromJson(const Json& json) {
  const FieldReader fields(json, "tag");
  fields.requireRecordDepth();
  return Tag{.id = fields.id("id"), .name = fields.text("name"), .unknownFields = fields.unknown({"id", "name"})};
}

Photo photoFromJson(const Json& json) {
  // Checked as from outside; no unknown fields are kept and no pictures are read.
  const FieldReader fields(json, "photo");
  Photo photo;
  photo.id = fields.id("id");
  photo.entryId = fields.id("entryId");
  photo.filename = fields.text("filename");
  photo.mimeType = fields.text("mimeType");
  photo.size = fields.integer("size");
  photo.addedAt = fields.time("addedAt");
  return photo;
}

Settings settingsFromJson(const Json& json) {
  // Checked as from outside; theme and language take any text here, unlike the change reader,
  // which limits them to kThemes and kLanguages.
  const FieldReader fields(json, "settings");
  Settings settings{
      .id = settingsKey(fields),
      .theme = fields.text("theme"),
      .language = fields.text("language"),
      .autoWeather = fields.boolean("autoWeather"),
      .autoLocation = fields.boolean("autoLocation"),
      .encryptionEnabled = fields.boolean("encryptionEnabled"),
      // Rows written before the automatic sync existed have it on.
      .autoSync = fields.has("autoSync") ? fields.boolean("autoSync") : true,
      .syncProvider = fields.optionalText("syncProvider"),
      .syncConfig = std::nullopt,
      .unknownFields = fields.unknown({"id", "theme", "language", "autoWeather", "autoLocation", "encryptionEnabled",
                                       "autoSync", "syncProvider", "syncConfig"}),
  };
  // The config is read with its password when present, unlike in settingsChangesFromJson.
  if (fields.has("syncConfig")) settings.syncConfig = syncConfigFromJson(fields.at("syncConfig"), fields.nested("syncConfig"));
  return settings;
}

SettingsChanges settingsChangesFromJson(const Json& json) {
  const FieldReader fields(json, "settings");
  // The id may be left out but not set to null, and when given it must be 1.
  if (fields.named("id")) {
    if (fields.at("id").is_null()) fields.fail("id", "cannot be removed");
    settingsKey(fields);
  }
  // A text field that takes one of a few values, refused otherwise as an unknown mood is.
  const auto oneOf = [&fields](const auto& known) {
    // known is held by reference; kThemes and kLanguages have static storage, so the returned
    // reader stays valid.
    return [&fields, &known](const char* name, const Json& value) {
      std::string chosen = fields.asText(name, value);
      if (std::find(std::begin(known), std::end(known), chosen) == std::end(known)) {
        fields.fail(name, std::string("unknown ") + name + " \"" + chosen + "\"");
      }
      return chosen;
    };
  };
  const auto boolean = [&](const char* name, const Json& value) { return fields.asBoolean(name, value); };
  SettingsChanges changes{
      .theme = requiredChange<std::string>(fields, "theme", oneOf(kThemes)),
      .language = requiredChange<std::string>(fields, "language", oneOf(kLanguages)),
      .autoWeather = requiredChange<bool>(fields, "autoWeather", boolean),
      .autoLocation = requiredChange<bool>(fields, "autoLocation", boolean),
      .encryptionEnabled = requiredChange<bool>(fields, "encryptionEnabled", boolean),
      .autoSync = requiredChange<bool>(fields, "autoSync", boolean),
      .syncProvider = std::nullopt,
      .syncConfig = std::nullopt,
  };
  // Only a present key makes a change; a null value reads as no provider.
  if (fields.named("syncProvider")) changes.syncProvider = fields.optionalText("syncProvider");
  if (fields.named("syncConfig")) {
    // A present key sets the change even when null: the empty inner value removes the
    // configuration.
    changes.syncConfig = std::optional<SyncConfig>();
    if (fields.has("syncConfig")) {
      SyncConfig config = syncConfigFromJson(fields.at("syncConfig"), fields.nested("syncConfig"));
      // The password lives in the system's credential store; the settings never take it in.
      if (config.password) {
        // Thrown only after the whole config read, so its other field errors come first.
        throw InvalidRecord(fields.nested("syncConfig") +
                            ": field \"password\": the password is kept in the credential store, not in the settings");
      }
      *changes.syncConfig = std::move(config);
    }
  }
  return changes;
}

EntryChanges entryChangesFromJson(const Json& json) {
  const FieldReader fields(json, "entry changes");
  // Any field beyond these five fails, named by the first unknown key.
  const UnknownFields others = fields.unknown({"title", "content", "folderId", "tags", "mood"});
  if (others.is_object()) {
    throw InvalidRecord("entry changes: field \"" + others.begin().key() + "\": cannot be changed by an update");
  }
  EntryChanges changes;
  if (fields.named("title")) changes.title = fields.text("title");
  if (fields.named("content")) changes.content = fields.text("content");
  // A null folderId reads as no folder; a given one gets the plain-id check.
  if (fields.named("folderId")) changes.folderId = fields.optionalId("folderId");
  if (fields.named("tags")) changes.tags = fields.idList("tags");
  if (fields.named("mood")) changes.mood = moodField(fields);
  return changes;
}

EntryFilter entryFilterFromJson(const Json& json) {
  const FieldReader fields(json, "filter");
  // An empty text counts as not given, so "" filters nothing.
  const auto nonEmpty = [&](const char* name) {
    std::optional<std::string> value = fields.optionalText(name);
    if (value && value->empty()) value.reset();
    return value;
  };
  // Missing or null tags give an empty list; here mood is not checked against kMoods, ids get no
  // plain-id check, and the dates no year bounds.
  return EntryFilter{
      .folderId = nonEmpty("folderId"),
      .mood = nonEmpty("mood"),
      .query = nonEmpty("query"),
      .tags = fields.has("tags") ? fields.textList("tags") : std::vector<std::string>{},
      .dateFrom = fields.optionalInteger("dateFrom"),
      .dateTo = fields.optionalInteger("dateTo"),
  };
}

WorkspaceOpening workspaceOpeningFromJson(const Json& json) {
  const FieldReader fields(json, "workspace opening");
  // Both fields are required integers.
  return WorkspaceOpening{.since = fields.integer("since"), .atLeast = fields.integer("atLeast")};
}

}  // namespace brivane::store
