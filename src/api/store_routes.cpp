/*
 * Registers the journal's endpoints for entries, folders, tags, photos, settings, workspace
 * opening and full export, all over the shared JournalDatabase. Request bodies go through
 * readBody, which bounds the size, parses the JSON and turns parse or record-validation failures
 * into BadRequest. Query parameters are checked by integerParam, boundedParam and requiredText
 * before they reach the store. Records go back through store::toJson as single objects, JSON null
 * or arrays. The find and summaries endpoints pass the store's ready-made JSON text straight
 * through.
 */
#include "api/store_routes.hpp"

#include <charconv>
#include <chrono>

#include "api/workspace_start.hpp"
#include "common/json_text.hpp"
#include "common/parse_json.hpp"
#include "common/user_texts.hpp"
#include "store/plain_id.hpp"
#include "store/record_json.hpp"

namespace brivane::api {
namespace {

using store::Json;

// The content type of JSON text that is sent as bytes instead of through Response::json.
const std::string kJsonType = "application/json; charset=utf-8";

// The request's JSON body decoded by one of the record readers; a malformed or refused record
// is the caller's error (4xx), and nothing is stored.
template <typename Decode>
auto readBody(const Request& request, Decode decode) {
  // A body limit of its own, checked before parsing starts; exceeding it answers 413.
  if (request.body.size() > kMaxRecordBody) {
    throw BadRequest(texts::api::bodyTooLarge(kMaxRecordBody), 413);
  }
  Json json;
  // A syntax error or an over-deep document becomes a 400 that carries the parser's message.
  try {
    json = parseJson(replaceLoneSurrogateEscapes(request.body));
  } catch (const Json::parse_error& failure) {
    throw BadRequest(std::string("invalid JSON: ") + failure.what());
  } catch (const JsonTooDeep& failure) {
    throw BadRequest(std::string("invalid JSON: ") + failure.what());
  }
  // Only InvalidRecord from the reader is turned into a 400 here. Any other exception from decode
  // goes on to Router::handle.
  try {
    return decode(json);
  } catch (const store::InvalidRecord& failure) {
    throw BadRequest(failure.what());
  }
}

// The id in the body must equal the id in the address. For example, PUT /api/store/folders/a with
// {"id":"b"} gives 400 and saves nothing.
template <typename Record>
void requireSameId(const Record& record, const PathParams& params, const char* kind) {
  if (record.id != params.at("id")) {
    throw BadRequest(std::string(kind) + " id \"" + record.id + "\" does not match the address (\"" +
                     params.at("id") + "\")");
  }
}

// An absent parameter gives none. A present value must be a whole base-10 int64: "12" gives 12,
// while "", "12x", "+5" and out-of-range values throw 400.
std::optional<std::int64_t> integerParam(const Request& request, const char* name) {
  const std::optional<std::string> text = request.queryParam(name);
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) {
    throw BadRequest(std::string("query parameter ") + name + ": expected an integer, got \"" + *text + "\"");
  }
  return value;
}

// The range is inclusive, and the value is narrowed to int only after the check. For example,
// month=13 against 1..12 throws, and an absent month stays none.
std::optional<int> boundedParam(const Request& request, const char* name, int low, int high) {
  const std::optional<std::int64_t> value = integerParam(request, name);
  if (value && (*value < low || *value > high)) {
    throw BadRequest(std::string("query parameter ") + name + ": must lie between " + std::to_string(low) + " and " +
                     std::to_string(high));
  }
  return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

// An empty value counts as missing, so "filename=" throws just as an absent filename does.
std::string requiredText(const Request& request, const char* name) {
  std::optional<std::string> value = request.queryParam(name);
  if (!value || value->empty()) throw BadRequest(std::string("query parameter ") + name + " is required");
  return *value;
}

// An absent record still answers 200, with the body JSON null, not 404.
template <typename Record>
Response jsonOrNull(const std::optional<Record>& record) {
  return Response::json(record ? store::toJson(*record) : Json(nullptr));
}

template <typename Records>
Json jsonArrayOf(const Records& records) {
  // Starting from an explicit array makes an empty list come out as [] rather than null.
  Json list = Json::array();
  for (const auto& record : records) list.push_back(store::toJson(record));
  return list;
}

template <typename Records>
Response jsonList(const Records& records) {
  return Response::json(jsonArrayOf(records));
}

// The summaries go out as the store wrote them.
Response workspaceStartJson(const WorkspaceStart& start) {
  const Json records = {{"settings", store::toJson(start.settings)},
                        {"folders", jsonArrayOf(start.folders)},
                        {"tags", jsonArrayOf(start.tags)},
                        {"firstEntry", start.firstEntry ? store::toJson(*start.firstEntry) : Json(nullptr)}};
  // The object is serialized, its final '}' removed, and the pre-written summaries text appended
  // as one more member. headSummariesJson must therefore already be a complete JSON value. For
  // example, {...,"firstEntry":null} becomes {...,"firstEntry":null,"headSummaries":[...]}.
  std::string body = writeJson(records);
  body.pop_back();  // the closing brace
  body += ",\"headSummaries\":" + start.headSummariesJson + "}";
  return Response::bytes(body, kJsonType);
}

// A missing picture throws 404. nosniff keeps the browser from guessing a type other than
// image/webp, and no-cache has any cached copy checked again before use.
Response picture(const std::optional<std::string>& bytes, const std::string& id) {
  if (!bytes) throw BadRequest("no photo " + id, 404);
  Response response = Response::bytes(*bytes, "image/webp");
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("Cache-Control", "no-cache");
  return response;
}

// savePhoto: the record's fields in the query, the body the full picture followed by the
// thumbnail, pictureSize bytes long for the first.
store::Photo photoFromUpload(const Request& request, const std::string& id) {
  const std::optional<std::int64_t> pictureSize = integerParam(request, "pictureSize");
  if (!pictureSize) throw BadRequest("query parameter pictureSize is required");
  // For example, a 1200-byte body with pictureSize=1000 gives a 1000-byte picture and a 200-byte
  // thumbnail. pictureSize=1200 is refused because it would leave an empty thumbnail.
  if (*pictureSize <= 0 || static_cast<std::uint64_t>(*pictureSize) >= request.body.size()) {
    throw BadRequest("pictureSize must be above 0 and leave a thumbnail in the body (body is " +
                     std::to_string(request.body.size()) + " bytes)");
  }
  const std::optional<std::int64_t> addedAt = integerParam(request, "addedAt");
  if (!addedAt) throw BadRequest("query parameter addedAt is required");
  // The check above bounds the value to 1 through body size minus one, so the cast keeps it
  // unchanged.
  const auto split = static_cast<std::size_t>(*pictureSize);
  store::Photo photo;
  photo.id = id;
  photo.entryId = requiredText(request, "entryId");
  // The entryId needs its own check, since the router checks only the ":id" of the address.
  if (!store::isPlainId(photo.entryId)) throw BadRequest("query parameter entryId is not a plain id");
  photo.filename = requiredText(request, "filename");
  // A missing mimeType defaults to image/webp, but an empty "mimeType=" is kept as an empty
  // string.
  photo.mimeType = request.queryParam("mimeType").value_or("image/webp");
  // size holds the length of the full picture only, not of the thumbnail.
  photo.size = *pictureSize;
  photo.blob = request.body.substr(0, split);
  photo.thumbnailBlob = request.body.substr(split);
  photo.addedAt = *addedAt;
  return photo;
}

// A request's entry filter; no body is no filter.
store::EntryFilter filterOf(const Request& request) {
  // An empty body gives the default filter; a non-empty body must be valid JSON that
  // entryFilterFromJson accepts.
  return request.body.empty() ? store::EntryFilter{} : readBody(request, store::entryFilterFromJson);
}

}  // namespace

void registerStoreRoutes(Router& router, Services& services) {
  store::JournalDatabase& journal = services.journal;

  // Entries. The fixed segments "by-date", "find" and "summaries" come before ":id".
  router.add("GET", "/api/store/entries/by-date", [&journal](const Request& request, const PathParams&) {
    // year is required and limited to 1..9999. month and day are optional and each is checked only
    // against its own range, so day=31 with month=2 still reaches the store.
    const std::optional<int> year = boundedParam(request, "year", 1, 9999);
    if (!year) throw BadRequest("query parameter year is required");
    const std::optional<int> month = boundedParam(request, "month", 1, 12);
    const std::optional<int> day = boundedParam(request, "day", 1, 31);
    return jsonList(journal.getEntriesByDate(*year, month, day));
  });
  router.add("POST", "/api/store/entries/find", [&journal](const Request& request, const PathParams&) {
    return Response::bytes(journal.getEntriesJson(filterOf(request)), kJsonType);
  });
  router.add("POST", "/api/store/entries/summaries", [&journal](const Request& request, const PathParams&) {
    return Response::bytes(journal.getEntrySummariesJson(filterOf(request)), kJsonType);
  });
  router.add("GET", "/api/store/entries/:id", [&journal](const Request&, const PathParams& params) {
    return jsonOrNull(journal.getEntry(params.at("id")));
  });
  router.add("PUT", "/api/store/entries/:id", [&journal](const Request& request, const PathParams& params) {
    const store::Entry entry = readBody(request, [](const Json& json) { return store::entryFromJson(json); });
    requireSameId(entry, params, "entry");
    journal.saveEntry(entry);
    return Response::noContent();
  });
  router.add("PATCH", "/api/store/entries/:id", [&journal](const Request& request, const PathParams& params) {
    const store::EntryChanges changes = readBody(request, store::entryChangesFromJson);
    // The handler stamps the current time in milliseconds since the epoch. The store's result, or
    // JSON null when there is none, is the answer.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    return jsonOrNull(journal.updateEntry(params.at("id"), changes, now.count()));
  });
  router.add("DELETE", "/api/store/entries/:id", [&journal](const Request&, const PathParams& params) {
    journal.deleteEntry(params.at("id"));
    return Response::noContent();
  });
  router.add("POST", "/api/store/entries/:id/leave", [&journal](const Request&, const PathParams& params) {
    // Answers {"removed": ...} with the value leaveEntry returns.
    return Response::json({{"removed", journal.leaveEntry(params.at("id"))}});
  });
  router.add("GET", "/api/store/entries/:id/photos", [&journal](const Request&, const PathParams& params) {
    return jsonList(journal.getPhotosByEntry(params.at("id"), false));
  });

  // Folders and tags.
  router.add("GET", "/api/store/folders", [&journal](const Request&, const PathParams&) {
    return jsonList(journal.getFolders());
  });
  router.add("PUT", "/api/store/folders/:id", [&journal](const Request& request, const PathParams& params) {
    const store::Folder folder = readBody(request, store::folderFromJson);
    requireSameId(folder, params, "folder");
    journal.saveFolder(folder);
    return Response::noContent();
  });
  router.add("DELETE", "/api/store/folders/:id", [&journal](const Request&, const PathParams& params) {
    journal.deleteFolder(params.at("id"));
    return Response::noContent();
  });
  router.add("GET", "/api/store/tags", [&journal](const Request&, const PathParams&) {
    return jsonList(journal.getTags());
  });
  router.add("PUT", "/api/store/tags/:id", [&journal](const Request& request, const PathParams& params) {
    const store::Tag tag = readBody(request, store::tagFromJson);
    requireSameId(tag, params, "tag");
    journal.saveTag(tag);
    return Response::noContent();
  });
  router.add("DELETE", "/api/store/tags/:id", [&journal](const Request&, const PathParams& params) {
    journal.deleteTag(params.at("id"));
    return Response::noContent();
  });

  // Photos: records as JSON, pictures as image/webp at their own addresses.
  router.add("GET", "/api/store/photos/:id", [&journal](const Request&, const PathParams& params) {
    return jsonOrNull(journal.getPhoto(params.at("id"), false));
  });
  // These longer addresses never clash with the record route, because dispatch compares segment
  // counts first.
  router.add("GET", "/api/store/photos/:id/picture", [&journal](const Request&, const PathParams& params) {
    return picture(journal.getPhotoPicture(params.at("id"), store::PhotoPicture::Full), params.at("id"));
  });
  router.add("GET", "/api/store/photos/:id/thumbnail", [&journal](const Request&, const PathParams& params) {
    return picture(journal.getPhotoPicture(params.at("id"), store::PhotoPicture::Thumbnail), params.at("id"));
  });
  router.add("PUT", "/api/store/photos/:id", [&journal](const Request& request, const PathParams& params) {
    // photoFromUpload checks every parameter before savePhoto runs, so a bad upload throws before
    // anything is stored.
    journal.savePhoto(photoFromUpload(request, params.at("id")));
    return Response::noContent();
  });
  router.add("DELETE", "/api/store/photos/:id", [&journal](const Request&, const PathParams& params) {
    journal.deletePhoto(params.at("id"));
    return Response::noContent();
  });

  // Settings and the whole journal.
  router.add("GET", "/api/store/settings", [&journal](const Request&, const PathParams&) {
    return Response::json(store::toJson(journal.getSettings()));
  });
  router.add("PATCH", "/api/store/settings", [&journal](const Request& request, const PathParams&) {
    journal.saveSettings(readBody(request, store::settingsChangesFromJson));
    return Response::noContent();
  });
  router.add("POST", "/api/store/settings/seed", [&journal](const Request&, const PathParams&) {
    journal.seedSettings();
    return Response::noContent();
  });
  router.add("POST", "/api/store/workspace/open", [&journal](const Request& request, const PathParams&) {
    // The decoded opening request goes to openWorkspace, and its result is written out with the
    // summaries text spliced in by workspaceStartJson.
    return workspaceStartJson(openWorkspace(journal, readBody(request, store::workspaceOpeningFromJson)));
  });
  router.add("GET", "/api/store/export", [&journal](const Request&, const PathParams&) {
    // The result of exportAll goes out as one JSON response through store::toJson.
    return Response::json(store::toJson(journal.exportAll()));
  });
}

}  // namespace brivane::api
