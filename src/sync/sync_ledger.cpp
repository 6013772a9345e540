/*
 * Keeps a run's marks of versions being uploaded and its queued sync records in the journal's sync
 * values. The constructor reloads the marks left under "sending". markSending adds marks and
 * rewrites them all at once. record queues records and commits every kBatch. finishSending commits
 * the rest and then clears the marks.
 */
#include "sync/sync_ledger.hpp"

#include <nlohmann/json.hpp>

namespace brivane::sync {
namespace {

constexpr const char* kSendingValue = "sending";

}  // namespace

SyncLedger::SyncLedger(store::JournalDatabase& journal) : journal_(journal) {
  const std::optional<std::string> marks = journal_.syncValue(kSendingValue);
  if (!marks || marks->empty()) return;
  // Written by this program only; marks that cannot be read are no worse than none.
  const nlohmann::json json = nlohmann::json::parse(*marks, nullptr, false);
  if (!json.is_object()) return;
  for (const auto& [id, times] : json.items()) {
    if (!times.is_array()) continue;
    for (const nlohmann::json& time : times) {
      // An id whose value is not an array, or a time that is not an integer, is skipped alone; the
      // other marks are kept.
      if (time.is_number_integer()) sending_[id].insert(time.get<store::TimeMs>());
    }
  }
}

void SyncLedger::markSending(const std::vector<std::pair<std::string, store::TimeMs>>& versions) {
  // An empty batch writes nothing.
  if (versions.empty()) return;
  for (const auto& [id, dateModified] : versions) sending_[id].insert(dateModified);
  writeMarks();
}

bool SyncLedger::sent(const std::string& id, store::TimeMs dateModified) const {
  const auto marks = sending_.find(id);
  return marks != sending_.end() && marks->second.count(dateModified) > 0;
}

void SyncLedger::record(const std::string& id, const store::SyncRecord& record) {
  queued_.emplace_back(id, record);
  if (queued_.size() >= kBatch) commit();
}

void SyncLedger::commit() {
  if (queued_.empty()) return;
  journal_.setSyncRecords(queued_);
  queued_.clear();
}

void SyncLedger::finishSending() {
  commit();
  // With no marks held, the stored value is left as it is.
  if (sending_.empty()) return;
  sending_.clear();
  writeMarks();
}

void SyncLedger::writeMarks() {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [id, times] : sending_) json[id] = times;
  // No marks are stored as an empty string, which the constructor reads as none.
  journal_.setSyncValue(kSendingValue, sending_.empty() ? std::string() : json.dump());
}

}  // namespace brivane::sync
