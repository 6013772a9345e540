#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "sync/trusted_certificate.hpp"

namespace brivane::sync {

// What the sync dialog shows of the engine.
struct SyncState {
  std::string status = "idle";  // "idle", "syncing", "success" or "error"
  int progress = 0;             // 0 to 100
  std::string details;          // the current step, in French
  std::optional<std::string> error;
  std::optional<std::int64_t> lastSync;  // ms since the epoch of the last successful run
  // The server writes whatever the conditions a write carries: the dialog warns that two devices
  // syncing at once may overwrite each other's changes.
  bool serverIgnoresConditions = false;
  // With an error: the certificate the server presented that no trusted authority vouches for.
  std::optional<ServerCertificate> untrustedCertificate{};
  bool operator==(const SyncState&) const = default;
};

// {"status", "progress", "details", "error"?, "lastSync"?, "serverIgnoresConditions"?,
//  "certificate"?: {"server", "fingerprint"}}
nlohmann::ordered_json toJson(const SyncState& state);
// {"server", "fingerprint"}
nlohmann::ordered_json toJson(const ServerCertificate& certificate);

}  // namespace brivane::sync
