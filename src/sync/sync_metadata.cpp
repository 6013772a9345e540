/*
 * Reads and writes the shared metadata document. Reading checks that its lists hold only texts and
 * drops repeated ids.
 */
#include "sync/sync_metadata.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "common/user_texts.hpp"

namespace brivane::sync {
namespace {

constexpr const char* kMetadataFile = "_metadata.json";

std::vector<std::string> textList(const nlohmann::ordered_json& json, const char* name) {
  const auto member = json.find(name);
  // An absent or null list reads as empty; a present list that is not an array, or that holds a
  // non-string, throws with the file's name in the message.
  if (member == json.end() || member->is_null()) return {};
  if (!member->is_array()) throw std::runtime_error(texts::sync::aboutFile(kMetadataFile, texts::sync::notAList(name)));
  std::vector<std::string> list;
  for (const auto& item : *member) {
    if (!item.is_string()) {
      throw std::runtime_error(texts::sync::aboutFile(kMetadataFile, texts::sync::notOnlyText(name)));
    }
    list.push_back(item.get<std::string>());
  }
  return list;
}

}  // namespace

SyncMetadata metadataFromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object()) throw std::runtime_error(texts::sync::kMetadataNotAnObject);
  SyncMetadata metadata;
  // lastSync is taken only when it is numeric; any other type leaves 0 and raises no error.
  if (const auto last = json.find("lastSync"); last != json.end() && last->is_number()) {
    metadata.lastSync = last->get<std::int64_t>();
  }
  metadata.deleted = textList(json, "deleted");
  metadata.photosSynced = textList(json, "photosSynced");
  // Repeats written by another program count once.
  std::vector<std::string> deleted;
  // Each list is rebuilt by appending into an empty list, which keeps the first occurrence of each
  // id in order: ["a","b","a"] becomes ["a","b"].
  appendMissing(deleted, metadata.deleted);
  metadata.deleted = std::move(deleted);
  std::vector<std::string> photos;
  appendMissing(photos, metadata.photosSynced);
  metadata.photosSynced = std::move(photos);
  return metadata;
}

nlohmann::ordered_json toJson(const SyncMetadata& metadata) {
  return {{"lastSync", metadata.lastSync}, {"deleted", metadata.deleted}, {"photosSynced", metadata.photosSynced}};
}

void appendMissing(std::vector<std::string>& list, const std::vector<std::string>& more) {
  // The set starts with the list's own values, so a value already in list is never added again,
  // and a value repeated in more is added once.
  std::unordered_set<std::string> present(list.begin(), list.end());
  for (const std::string& value : more) {
    if (present.insert(value).second) list.push_back(value);
  }
}

}  // namespace brivane::sync
