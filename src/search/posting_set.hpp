#pragma once
#include <cstdint>
#include <vector>

#include "search/ascending_numbers.hpp"

namespace brivane::search {

// Record positions in the search index, one bit each, the form in which a query combines them.
using SlotBits = std::vector<std::uint64_t>;

// The positions of the records that hold one word (or one short letter sequence): a list of
// distances (one or two bytes a position) while few records do, a bitmap once the list would
// outgrow a bitmap over all positions, so that the words found in most entries are combined a
// machine word at a time. An index holds one for each distinct word, most of them short lists, so
// the set itself is kept to 32 bytes: both forms live in one byte vector.
class PostingSet {
 public:
  bool empty() const { return count_ == 0; }
  // slotCount: how many positions the index has now, which sets when a bitmap pays off.
  void add(std::uint32_t slot, std::size_t slotCount);
  void remove(std::uint32_t slot);
  void orInto(SlotBits& bits) const;

 private:
  // last_ of a bitmap, which has no use for it.
  static constexpr std::uint32_t kBitmap = UINT32_MAX;

  bool isBitmap() const { return last_ == kBitmap; }
  bool hasBit(std::uint32_t slot) const;
  void append(std::uint32_t slot);
  void replaceList(const std::vector<std::uint32_t>& slots);
  void becomeBitmap(std::size_t slotCount);

  // A list: the varint distances (AscendingBytes). A bitmap: bit i of byte i / 8 for position i.
  AscendingBytes bytes_;
  std::uint32_t count_ = 0;
  std::uint32_t last_ = 0;  // the greatest position of a list
};

}  // namespace brivane::search
