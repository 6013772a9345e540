#pragma once
// The records' JSON form, the one codec of the API, the export and the sync: field names and
// order as the page and the files know them, absent optional fields left out, numbers as
// JavaScript writes them (see common/json_text.hpp), pictures never inside JSON.
//
// The readers check records that come from outside the core: a field of the wrong type, a missing
// id or an unknown mood throws InvalidRecord naming the field, and so do a value outside the bounds
// of store/record_bounds.hpp, an id that is not plain (store/plain_id.hpp) and a record nested
// deeper than kMaxRecordDepth. A folder's colour is read in lower case. Fields this version does not know
// are kept in the record's unknownFields and written back after the known ones; a null optional
// field counts as absent.
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "store/records.hpp"

namespace brivane::store {

using Json = nlohmann::ordered_json;

struct InvalidRecord : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Json toJson(const WeatherSnapshot& weather);
Json toJson(const PlaceInfo& place);
Json toJson(const Entry& entry);
Json toJson(const Folder& folder);
Json toJson(const Tag& tag);
// The photo's record without blob and thumbnailBlob.
Json toJson(const Photo& photo);
Json toJson(const SyncConfig& config);
Json toJson(const Settings& settings);
// {"entries": [...], "folders": [...], "tags": [...]}
Json toJson(const ExportData& data);

// Where a record read comes from: outside the core, or a row the store wrote itself, which is read
// without the bounds so that rows taken by earlier versions stay readable.
enum class RecordOrigin { Outside, Store };

Entry entryFromJson(const Json& json, RecordOrigin origin = RecordOrigin::Outside);
Folder folderFromJson(const Json& json);
Tag tagFromJson(const Json& json);
// The record fields of a photo; blob and thumbnailBlob stay empty.
Photo photoFromJson(const Json& json);
Settings settingsFromJson(const Json& json);
// Some fields of Settings; null asks to remove an optional field. The key and the fields that
// every settings record must hold cannot be removed; a syncConfig with a password is refused
// (the password belongs in the credential store).
SettingsChanges settingsChangesFromJson(const Json& json);
// The fields an updateEntry changes; null removes folderId or mood. Any other field is refused:
// an update changes only what the editor edits.
EntryChanges entryChangesFromJson(const Json& json);
EntryFilter entryFilterFromJson(const Json& json);
WorkspaceOpening workspaceOpeningFromJson(const Json& json);

bool isMood(std::string_view value);

}  // namespace brivane::store
