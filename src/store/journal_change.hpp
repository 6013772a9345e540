#pragma once
// What one committed write step of the journal changed, told to whoever follows the store (the
// search index, the sync bookkeeping), so that no writer has to update them itself.
#include <functional>
#include <string>
#include <vector>

#include "store/records.hpp"

namespace brivane::store {

struct JournalChange {
  // Entries the step wrote (added, replaced, or rewritten by a cascade), as now stored.
  std::vector<Entry> savedEntries;
  std::vector<std::string> deletedEntryIds;

  bool empty() const { return savedEntries.empty() && deletedEntryIds.empty(); }
};

// Called after the step's commit, in commit order, while the store is still held: it must be
// quick and must not call the store.
using ChangeListener = std::function<void(const JournalChange&)>;

}  // namespace brivane::store
