#include "sync/sync_plan.hpp"

#include "sync/server_version.hpp"

namespace brivane::sync {
namespace {

constexpr std::string_view kJson = ".json";

const store::SyncRecord* recordOf(const PlanInput& input, const std::string& id) {
  const auto record = input.records.find(id);
  return record == input.records.end() ? nullptr : &record->second;
}

// The server's file is not the version this device last exchanged.
bool changedThere(const store::SyncRecord* record, const std::string& listedVersion) {
  return record == nullptr || !sameVersion(record->remoteTag, listedVersion);
}

EntryStep stepForLocal(const PlanInput& input, const store::EntryVersion& entry, const ListedFile* file) {
  const store::SyncRecord* record = recordOf(input, entry.id);
  const bool mine = changedHere(entry, record);
  EntryStep step{.id = entry.id, .action = EntryAction::keep, .version = file ? file->version : std::string(), .revived = false};
  if (input.serverDeleted.count(entry.id)) {
    // Deleted elsewhere: gone here too, unless edited here unseen by the deleting device.
    if (!mine && !input.withdrawing.count(entry.id)) {
      step.action = EntryAction::deleteHere;
      return step;
    }
    step.revived = true;
  }
  if (!file) {
    step.action = EntryAction::create;  // never sent, or its file lost: the copy here is sent
    return step;
  }
  const bool theirs = changedThere(record, file->version);
  if (mine && theirs) {
    step.action = EntryAction::resolve;
  } else if (mine) {
    step.action = EntryAction::replace;
  } else if (theirs) {
    step.action = EntryAction::download;
  }
  return step;
}

// A listed file of no local entry.
EntryStep stepForListed(const PlanInput& input, const std::string& id, const ListedFile& file) {
  EntryStep step{.id = id, .action = EntryAction::keep, .version = file.version, .revived = false};
  if (const auto deleted = input.deletedHere.find(id); deleted != input.deletedHere.end()) {
    // Edited elsewhere since this device last saw it: the edit wins over the deletion. A deletion
    // of a version never exchanged stands.
    if (!deleted->second.empty() && !sameVersion(deleted->second, file.version)) {
      step.action = EntryAction::download;
      step.revived = true;
    } else {
      step.action = EntryAction::reportDeleted;
    }
  } else if (!input.serverDeleted.count(id)) {
    step.action = EntryAction::download;
  }
  return step;
}

}  // namespace

bool changedHere(const store::EntryVersion& entry, const store::SyncRecord* record) {
  return record == nullptr || record->changedHere || record->dateModified != entry.dateModified;
}

std::optional<std::string> idOfFile(const std::string& name) {
  if (name.size() <= kJson.size() || name.compare(name.size() - kJson.size(), kJson.size(), kJson) != 0) {
    return std::nullopt;
  }
  return name.substr(0, name.size() - kJson.size());
}

SyncPlan planSync(const PlanInput& input) {
  std::map<std::string, const ListedFile*> files;  // by id; the later of two with one name
  std::vector<std::string> listedIds;              // in listing order, once each
  for (const ListedFile& file : input.listing) {
    const std::optional<std::string> id = idOfFile(file.name);
    if (!id) continue;
    if (files.insert_or_assign(*id, &file).second) listedIds.push_back(*id);
  }
  const auto fileOf = [&](const std::string& id) -> const ListedFile* {
    const auto file = files.find(id);
    return file == files.end() ? nullptr : file->second;
  };

  SyncPlan plan;
  std::set<std::string> planned;
  for (const store::EntryVersion& entry : input.local) {
    if (input.deletedHere.count(entry.id) || !planned.insert(entry.id).second) continue;
    plan.steps.push_back(stepForLocal(input, entry, fileOf(entry.id)));
  }
  for (const std::string& id : listedIds) {
    if (planned.insert(id).second) plan.steps.push_back(stepForListed(input, id, *fileOf(id)));
  }
  for (const auto& deletion : input.deletedHere) {
    const std::string& id = deletion.first;
    if (planned.insert(id).second) {
      plan.steps.push_back({.id = id, .action = EntryAction::reportDeleted, .version = {}, .revived = false});
    }
  }
  return plan;
}

}  // namespace brivane::sync
