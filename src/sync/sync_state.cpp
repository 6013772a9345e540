#include "sync/sync_state.hpp"

namespace brivane::sync {

nlohmann::ordered_json toJson(const SyncState& state) {
  nlohmann::ordered_json json{{"status", state.status}, {"progress", state.progress}, {"details", state.details}};
  if (state.error) json["error"] = *state.error;
  if (state.lastSync) json["lastSync"] = *state.lastSync;
  if (state.serverIgnoresConditions) json["serverIgnoresConditions"] = true;
  return json;
}

}  // namespace brivane::sync
