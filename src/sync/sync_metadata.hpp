#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace brivane::sync {

// The document /_metadata.json that every device shares.
struct SyncMetadata {
  std::int64_t lastSync = 0;              // written, never read
  std::vector<std::string> deleted;       // ids of deleted entries; never shortened
  std::vector<std::string> photosSynced;  // ids of the photos on the server
  bool operator==(const SyncMetadata&) const = default;
};

// Reads the document; an absent list counts as empty. Throws std::runtime_error (French) when the
// document is not an object or a list is not a list of texts.
SyncMetadata metadataFromJson(const nlohmann::ordered_json& json);
nlohmann::ordered_json toJson(const SyncMetadata& metadata);

// Appends to list the values of more that it lacks, in their order.
void appendMissing(std::vector<std::string>& list, const std::vector<std::string>& more);

}  // namespace brivane::sync
