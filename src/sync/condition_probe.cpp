#include "sync/condition_probe.hpp"

#include <nlohmann/json.hpp>

#include "store/generate_id.hpp"
#include "store/sync_journal.hpp"
#include "sync/server_version.hpp"

namespace brivane::sync {
namespace {

constexpr const char* kVerdictValue = "conditionsVerdict";
// An ETag no server gives: a write that carries it must be refused.
constexpr const char* kWrongEtag = "\"brivane-no-such-version\"";

// True when the server refused the write for its condition; false when it wrote.
bool refusedByCondition(const WebDavClient& client, const std::string& path, const Headers& conditions) {
  try {
    client.putJSON(path, nlohmann::ordered_json{{"probe", true}}, conditions);
    return false;
  } catch (const WebDAVError& error) {
    if (!isPreconditionFailure(error)) throw;
    return true;
  }
}

struct Verdict {
  std::string server;  // the program's folder on that server
  bool honoured = true;
};

std::optional<Verdict> readVerdict(store::JournalDatabase& journal) {
  // Written by this program only; a verdict that cannot be read is checked again.
  const nlohmann::json json = nlohmann::json::parse(store::SyncJournal(journal).syncValue(kVerdictValue).value_or(""), nullptr, false);
  if (!json.is_object() || !json.contains("server") || !json["server"].is_string() || !json.contains("honoured") ||
      !json["honoured"].is_boolean()) {
    return std::nullopt;
  }
  return Verdict{json["server"].get<std::string>(), json["honoured"].get<bool>()};
}

}  // namespace

bool probeConditions(const WebDavClient& client) {
  // A name of its own, so that two devices probing at once never meet.
  const std::string path = "/_probe-" + store::generateId() + ".json";
  client.putJSON(path, nlohmann::ordered_json{{"probe", true}}, kCreating);
  bool honoured = false;
  try {
    honoured = refusedByCondition(client, path, {{"If-Match", kWrongEtag}}) && refusedByCondition(client, path, kCreating);
  } catch (...) {
    client.deleteFile(path);
    throw;
  }
  client.deleteFile(path);
  return honoured;
}

bool honoursConditions(store::JournalDatabase& journal, const WebDavClient& client) {
  const std::optional<Verdict> known = readVerdict(journal);
  if (known && known->server == client.rootPath()) return known->honoured;
  const bool honoured = probeConditions(client);
  store::SyncJournal(journal).setSyncValue(kVerdictValue, nlohmann::json{{"server", client.rootPath()}, {"honoured", honoured}}.dump());
  return honoured;
}

bool lastCheckedServerHonoursConditions(store::JournalDatabase& journal) {
  const std::optional<Verdict> known = readVerdict(journal);
  return !known || known->honoured;
}

}  // namespace brivane::sync
