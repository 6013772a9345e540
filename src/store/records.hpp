#pragma once
// The journal's record types. Optional fields are std::optional: absent and "never set" are the
// same. Times are integer milliseconds since the Unix epoch (UTC).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace brivane::store {

using TimeMs = std::int64_t;

// The fields of a stored record that this version does not know (written by a later version, or
// arrived by sync), kept as they came so that saving the record again returns them: a JSON object,
// or null when there are none.
using UnknownFields = nlohmann::ordered_json;

struct WeatherSnapshot {
  std::int64_t temp = 0;  // degrees Celsius, rounded
  std::string description;
  std::string icon;
  std::string city;
  TimeMs fetchedAt = 0;
  UnknownFields unknownFields{};
  bool operator==(const WeatherSnapshot&) const = default;
};

struct PlaceInfo {
  std::string city;
  std::string country;  // may be empty
  double lat = 0;
  double lon = 0;
  UnknownFields unknownFields{};
  bool operator==(const PlaceInfo&) const = default;
};

struct Entry {
  std::string id;
  std::string title;
  std::string content;
  TimeMs dateCreated = 0;
  TimeMs dateModified = 0;
  std::optional<std::string> folderId;
  std::vector<std::string> tags;
  std::vector<std::string> photoIds;
  std::optional<std::string> mood;  // one of kMoods
  std::optional<WeatherSnapshot> weather;
  std::optional<PlaceInfo> location;
  UnknownFields unknownFields{};
  bool operator==(const Entry&) const = default;
};

// The fields an updateEntry call changes: the five the editor edits. Outer optional: the field is
// named; for folderId and mood, an inner none removes the field.
struct EntryChanges {
  std::optional<std::string> title;
  std::optional<std::string> content;
  std::optional<std::optional<std::string>> folderId;
  std::optional<std::vector<std::string>> tags;
  std::optional<std::optional<std::string>> mood;
};

inline constexpr const char* kMoods[] = {"happy", "motivated", "calm", "tired", "stressed", "sad", "angry", "grateful"};

struct Folder {
  std::string id;
  std::string name;
  std::string color;  // "#rrggbb", lower case
  TimeMs createdAt = 0;
  UnknownFields unknownFields{};
  bool operator==(const Folder&) const = default;
};

struct Tag {
  std::string id;
  std::string name;
  UnknownFields unknownFields{};
  bool operator==(const Tag&) const = default;
};

struct Photo {
  std::string id;
  std::string entryId;
  std::string filename;
  std::string mimeType = "image/webp";
  std::int64_t size = 0;      // bytes of blob
  std::string blob;           // WebP, at most 2400 px on the longer side
  std::string thumbnailBlob;  // WebP, at most 300 px on the longer side
  TimeMs addedAt = 0;
  bool operator==(const Photo&) const = default;
};

struct SyncConfig {
  std::string provider;  // "nextcloud", "owncloud" or empty
  std::string url;
  std::string username;
  std::optional<std::string> password;  // only in records from earlier versions; moved to the keyring
  bool operator==(const SyncConfig&) const = default;
};

struct Settings {
  std::optional<std::int64_t> id;  // 1 when stored; absent on the defaults
  std::string theme = "system";    // "system", "light" or "dark"
  std::string language = "fr";     // "fr" or "en"
  bool autoWeather = true;
  bool autoLocation = false;
  bool encryptionEnabled = false;
  // Runs the sync by itself once an account is saved; a record without the field reads as on.
  bool autoSync = true;
  std::optional<std::string> syncProvider;
  std::optional<SyncConfig> syncConfig;
  UnknownFields unknownFields{};
  bool operator==(const Settings&) const = default;
};

// The fields a saveSettings call names. Outer optional: the field is named; for the optional
// fields, an inner none asks for the field's removal.
struct SettingsChanges {
  std::optional<std::string> theme;
  std::optional<std::string> language;
  std::optional<bool> autoWeather;
  std::optional<bool> autoLocation;
  std::optional<bool> encryptionEnabled;
  std::optional<bool> autoSync;
  std::optional<std::optional<std::string>> syncProvider;
  std::optional<std::optional<SyncConfig>> syncConfig;
};

struct EntryFilter {
  std::optional<std::string> folderId;
  std::optional<std::string> mood;
  std::optional<std::string> query;
  std::vector<std::string> tags;
  std::optional<TimeMs> dateFrom;
  std::optional<TimeMs> dateTo;
};

// An entry's id and dateModified: what the sync plans with, without reading the entry whole.
struct EntryVersion {
  std::string id;
  TimeMs dateModified = 0;
};

// What the last exchange of an entry with the sync server saw.
struct SyncRecord {
  std::string remoteTag;  // the file's ETag, or its getlastmodified text without one; empty: unknown
  TimeMs dateModified = 0;  // the entry's dateModified as exchanged
  // Changed here since the exchange without a new dateModified (a photo added or removed, its
  // folder or a tag deleted): set by the store, cleared when the entry is exchanged again.
  bool changedHere = false;
  bool operator==(const SyncRecord&) const = default;
};

// What the workspace asks for when it opens: the head of its list holds the entries created at or
// after `since`, and at least the first `atLeast` entries.
struct WorkspaceOpening {
  TimeMs since = 0;
  std::int64_t atLeast = 0;
};

struct ExportData {
  std::vector<Entry> entries;
  std::vector<Folder> folders;
  std::vector<Tag> tags;
};

}  // namespace brivane::store
