/*
 * Turns the dialog's state into JSON with status, progress and details always present; the
 * optional fields appear only when set, and serverIgnoresConditions only when true, so a false
 * flag is absent rather than false.
 */
#include "sync/sync_state.hpp"

namespace brivane::sync {

nlohmann::ordered_json toJson(const ServerCertificate& certificate) {
  return {{"server", certificate.server}, {"fingerprint", certificate.fingerprint}};
}

nlohmann::ordered_json toJson(const SyncState& state) {
  nlohmann::ordered_json json{{"status", state.status}, {"progress", state.progress}, {"details", state.details}};
  if (state.error) json["error"] = *state.error;
  if (state.lastSync) json["lastSync"] = *state.lastSync;
  if (state.serverIgnoresConditions) json["serverIgnoresConditions"] = true;
  if (state.untrustedCertificate) json["certificate"] = toJson(*state.untrustedCertificate);
  return json;
}

}  // namespace brivane::sync
