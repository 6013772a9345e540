#pragma once
#include <cstdint>
#include <vector>

namespace brivane::workspace {

// Record positions in the search index, one bit each, the form in which a query combines them.
using SlotBits = std::vector<std::uint64_t>;

// The positions of the records that hold one word (or one short letter sequence): a sorted list
// while few records do, a bitmap once the list would outgrow a bitmap over all positions, so that
// the words found in most entries are combined a machine word at a time.
class PostingSet {
 public:
  bool empty() const { return count_ == 0; }
  // slotCount: how many positions the index has now, which sets when a bitmap pays off.
  void add(std::uint32_t slot, std::size_t slotCount);
  void remove(std::uint32_t slot);
  void orInto(SlotBits& bits) const;

 private:
  void becomeBitmap(std::size_t slotCount);

  std::vector<std::uint32_t> slots_;  // sorted, while a list
  std::vector<std::uint64_t> bits_;   // once a bitmap
  std::uint32_t count_ = 0;
  bool isBitmap_ = false;
};

}  // namespace brivane::workspace
