/*
 * Merges two devices' libraries of folders and tags, and reads and writes their JSON document.
 * mergeLibraries joins the deletion sets and mergedTags, drops each record whose id is deleted,
 * and keeps the later version of each remaining id. It then folds tags whose names match after
 * foldedName into one. On writing, versions of zero are left out; on reading, an absent version is
 * zero.
 */
#include "sync/library_merge.hpp"

#include <glib.h>

#include <memory>
#include <stdexcept>

#include "common/json_text.hpp"
#include "common/user_texts.hpp"

namespace brivane::sync {
namespace {

using store::Json;
using store::LibraryState;
using store::Versioned;

// The higher version wins. On equal versions, the record whose serialized JSON compares greater or
// equal wins, so both devices pick the same record whichever side holds it.
template <typename Record>
const Versioned<Record>& later(const Versioned<Record>& a, const Versioned<Record>& b) {
  if (a.version != b.version) return a.version > b.version ? a : b;
  return writeJson(store::toJson(a.record)) >= writeJson(store::toJson(b.record)) ? a : b;
}

template <typename Record>
std::map<std::string, Versioned<Record>> mergeRecords(const std::map<std::string, Versioned<Record>>& ours,
                                                      const std::map<std::string, Versioned<Record>>& theirs,
                                                      const std::set<std::string>& deleted) {
  std::map<std::string, Versioned<Record>> merged;
  // Each id from either side is kept once, and where both hold it later() decides. Deleted ids are
  // skipped on both sides, so a deletion beats any version.
  for (const auto* side : {&ours, &theirs}) {
    for (const auto& [id, record] : *side) {
      if (deleted.count(id)) continue;
      const auto [at, added] = merged.emplace(id, record);
      if (!added) at->second = later(at->second, record);
    }
  }
  return merged;
}

std::set<std::string> joined(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> all = a;
  all.insert(b.begin(), b.end());
  return all;
}

// Tags of one name become the one of lowest id (the map's order).
void mergeSameNames(LibraryState& library) {
  std::map<std::string, std::string> keptByName;
  for (auto tag = library.tags.begin(); tag != library.tags.end();) {
    // Names are compared folded, so "Été" and "ete" share a key. The first tag seen keeps the key;
    // each later one is recorded deleted and mapped to the kept id, and erase returns the next tag
    // so the loop goes on.
    const auto [kept, first] = keptByName.emplace(foldedName(tag->second.record.name), tag->first);
    if (first) {
      ++tag;
      continue;
    }
    library.deletedTags.insert(tag->first);
    library.mergedTags[tag->first] = kept->second;
    tag = library.tags.erase(tag);
  }
}

template <typename Record>
Json recordList(const std::map<std::string, Versioned<Record>>& records) {
  Json list = Json::array();
  for (const auto& [id, record] : records) list.push_back(store::toJson(record.record));
  return list;
}

template <typename Record>
Json versionsOf(const std::map<std::string, Versioned<Record>>& records) {
  Json versions = Json::object();
  for (const auto& [id, record] : records) {
    // A version of 0 is left out, which versionIn reads back as 0.
    if (record.version != 0) versions[id] = record.version;
  }
  return versions;
}

void putUnlessEmpty(Json& object, const char* name, Json value) {
  if (!value.empty()) object[name] = std::move(value);
}

const Json& member(const Json& object, const char* name, const Json& fallback) {
  const auto found = object.find(name);
  // A missing member and an explicit null both read as the fallback.
  return found == object.end() || found->is_null() ? fallback : *found;
}

const Json& objectMember(const Json& object, const char* name, const char* where) {
  // Static, so the returned reference outlives the call when the member is absent.
  static const Json kEmpty = Json::object();
  const Json& value = member(object, name, kEmpty);
  if (!value.is_object()) throw std::runtime_error(texts::sync::notAnObject(std::string(where) + name));
  return value;
}

const Json& listMember(const Json& object, const char* name, const char* where) {
  static const Json kEmpty = Json::array();
  const Json& value = member(object, name, kEmpty);
  if (!value.is_array()) throw std::runtime_error(texts::sync::notAList(std::string(where) + name));
  return value;
}

std::int64_t versionIn(const Json& versions, const std::string& id) {
  const auto version = versions.find(id);
  if (version == versions.end()) return 0;
  // A version that is present must be a non-negative integer; a float, text or negative value
  // rejects the whole document.
  if (!version->is_number_integer() || version->get<std::int64_t>() < 0) {
    throw std::runtime_error(texts::sync::versionNotPositive(id));
  }
  return version->get<std::int64_t>();
}

std::set<std::string> idSet(const Json& list, const char* name) {
  std::set<std::string> ids;
  for (const Json& id : list) {
    if (!id.is_string()) throw std::runtime_error(texts::sync::notOnlyText(std::string("deleted.") + name));
    ids.insert(id.get<std::string>());
  }
  return ids;
}

template <typename Record, typename Read>
std::map<std::string, Versioned<Record>> recordsFrom(const Json& list, const Json& versions, Read read) {
  std::map<std::string, Versioned<Record>> records;
  for (const Json& json : list) {
    // When two records share an id, the later one in the list replaces the earlier. Each takes its
    // version from the versions object by its own id.
    Record record = read(json);
    // Copied, because the record is moved below while its id is still needed as the key.
    const std::string id = record.id;
    records[id] = Versioned<Record>{std::move(record), versionIn(versions, id)};
  }
  return records;
}

}  // namespace

std::string foldedName(std::string_view name) {
  const auto text = [](gchar* value) { return std::unique_ptr<gchar, decltype(&g_free)>(value, g_free); };
  // Decomposed, the accents are marks of their own, dropped before the case is folded.
  const auto decomposed = text(g_utf8_normalize(name.data(), static_cast<gssize>(name.size()), G_NORMALIZE_NFKD));
  if (!decomposed) return std::string(name);  // not UTF-8: compared as it is
  std::string bare;
  for (const gchar* at = decomposed.get(); *at; at = g_utf8_next_char(at)) {
    const gunichar character = g_utf8_get_char(at);
    // NFKD also splits compatibility forms, so "ﬁ" compares as "fi"; "é" becomes "e" plus a mark
    // that is skipped here.
    if (g_unichar_combining_class(character) != 0) continue;
    bare.append(at, static_cast<std::size_t>(g_utf8_next_char(at) - at));
  }
  const auto folded = text(g_utf8_casefold(bare.data(), static_cast<gssize>(bare.size())));
  return folded.get();
}

LibraryState mergeLibraries(const LibraryState& ours, const LibraryState& theirs) {
  LibraryState merged;
  merged.deletedFolders = joined(ours.deletedFolders, theirs.deletedFolders);
  merged.deletedTags = joined(ours.deletedTags, theirs.deletedTags);
  merged.deletedPhotos = joined(ours.deletedPhotos, theirs.deletedPhotos);
  merged.mergedTags = ours.mergedTags;
  for (const auto& [id, into] : theirs.mergedTags) {
    const auto [at, added] = merged.mergedTags.emplace(id, into);
    // For a tag merged into different targets on each side, the smaller target id wins, so both
    // devices agree.
    if (!added && into < at->second) at->second = into;
  }
  // Deletions are joined first so that mergeRecords drops a record deleted on either side, however
  // new its version.
  merged.folders = mergeRecords(ours.folders, theirs.folders, merged.deletedFolders);
  merged.tags = mergeRecords(ours.tags, theirs.tags, merged.deletedTags);
  // Name merging runs last, on the merged tags, so its deletions and mergedTags entries add to
  // those just joined.
  mergeSameNames(merged);
  return merged;
}

LibraryState libraryFromJson(const Json& json) {
  if (!json.is_object()) throw std::runtime_error(texts::sync::kLibraryNotAnObject);
  // Each section may be absent or null and then reads as empty. One of the wrong kind throws,
  // naming its path such as "versions.tags".
  const Json& versions = objectMember(json, "versions", "");
  const Json& deleted = objectMember(json, "deleted", "");
  LibraryState library;
  library.folders = recordsFrom<store::Folder>(listMember(json, "folders", ""), objectMember(versions, "folders", "versions."),
                                               store::folderFromJson);
  library.tags = recordsFrom<store::Tag>(listMember(json, "tags", ""), objectMember(versions, "tags", "versions."),
                                         store::tagFromJson);
  library.deletedFolders = idSet(listMember(deleted, "folders", "deleted."), "folders");
  library.deletedTags = idSet(listMember(deleted, "tags", "deleted."), "tags");
  library.deletedPhotos = idSet(listMember(deleted, "photos", "deleted."), "photos");
  for (const auto& [id, into] : objectMember(json, "mergedTags", "").items()) {
    // Every mergedTags value must be text; the key is the merged tag's id.
    if (!into.is_string()) throw std::runtime_error(texts::sync::notAText("mergedTags." + id));
    library.mergedTags[id] = into.get<std::string>();
  }
  return library;
}

Json toJson(const LibraryState& library) {
  // Folders and tags are always written, even when empty; the other sections are written only when
  // they hold something.
  Json json{{"folders", recordList(library.folders)}, {"tags", recordList(library.tags)}};
  Json versions = Json::object();
  putUnlessEmpty(versions, "folders", versionsOf(library.folders));
  putUnlessEmpty(versions, "tags", versionsOf(library.tags));
  putUnlessEmpty(json, "versions", std::move(versions));
  Json deleted = Json::object();
  putUnlessEmpty(deleted, "folders", Json(library.deletedFolders));
  putUnlessEmpty(deleted, "tags", Json(library.deletedTags));
  putUnlessEmpty(deleted, "photos", Json(library.deletedPhotos));
  putUnlessEmpty(json, "deleted", std::move(deleted));
  putUnlessEmpty(json, "mergedTags", Json(library.mergedTags));
  return json;
}

}  // namespace brivane::sync
