#pragma once
// What a run exchanged with the server, committed in batches rather than one fsync per file.
// Before its uploads, the run marks the versions it is about to send, in one commit: if the
// process ends between an upload and the commit of its record, the next run still recognises the
// server's copy as one this device sent (its own older text, not another device's edit), adopts
// it when the texts are the same and makes no conflict copy of it when they are not.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/sync_journal.hpp"

namespace brivane::sync {

class SyncLedger {
 public:
  // Reads the marks an earlier run left when it ended before its uploads were all recorded.
  explicit SyncLedger(store::JournalDatabase& journal);

  // Marks these versions (entry id, dateModified) as being sent, with the marks still held.
  void markSending(const std::vector<std::pair<std::string, store::TimeMs>>& versions);
  // Whether this device sent, or was about to send, the entry at that dateModified.
  bool sent(const std::string& id, store::TimeMs dateModified) const;
  // Queues a record; every kBatch queued records are committed together.
  void record(const std::string& id, const store::SyncRecord& record);
  // Commits the queued records.
  void commit();
  // Commits the queued records and drops the marks: every version sent has its record now.
  void finishSending();

  static constexpr std::size_t kBatch = 100;

 private:
  void writeMarks();

  store::SyncJournal journal_;
  std::map<std::string, std::set<store::TimeMs>> sending_;
  std::vector<std::pair<std::string, store::SyncRecord>> queued_;
};

}  // namespace brivane::sync
