#pragma once
// What an import hands the store, and what the store says it did with it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/records.hpp"

namespace brivane::store {

// How many records of one kind an import added, replaced and left as they were.
struct ImportCounts {
  std::int64_t added = 0;
  std::int64_t updated = 0;
  std::int64_t unchanged = 0;
  bool operator==(const ImportCounts&) const = default;
};

struct ImportResult {
  ImportCounts entries;
  ImportCounts folders;
  ImportCounts tags;
  ImportCounts photos;
  bool operator==(const ImportResult&) const = default;
};

// A photo of an import: its id, and how to read it whole. load is called only for a photo the
// journal does not hold yet, so that one picture at a time is in memory.
struct PhotoImport {
  std::string id;
  std::function<Photo()> load;
};

// Called after each record written or skipped, with the number done and the total; it may throw
// to stop the import, which then changes nothing.
using ImportProgress = std::function<void(std::size_t done, std::size_t total)>;

}  // namespace brivane::store
