#include "workspace/posting_set.hpp"

#include <algorithm>

namespace brivane::workspace {
namespace {

// A list of four-byte positions outgrows a bitmap over all positions at one entry in 32; below a
// few dozen entries a list is always small enough.
constexpr std::uint32_t kMinBitmapCount = 64;

std::uint64_t bitOf(std::uint32_t slot) { return std::uint64_t{1} << (slot % 64); }

}  // namespace

void PostingSet::add(std::uint32_t slot, std::size_t slotCount) {
  if (isBitmap_) {
    if (bits_.size() <= slot / 64) bits_.resize(slot / 64 + 1, 0);
    std::uint64_t& word = bits_[slot / 64];
    if ((word & bitOf(slot)) == 0) {
      word |= bitOf(slot);
      ++count_;
    }
    return;
  }
  if (slots_.empty() || slots_.back() < slot) {
    slots_.push_back(slot);  // the usual case: records are added at the end
  } else {
    const auto at = std::lower_bound(slots_.begin(), slots_.end(), slot);
    if (*at == slot) return;
    slots_.insert(at, slot);
  }
  ++count_;
  if (count_ >= kMinBitmapCount && std::size_t{count_} * 32 > slotCount) becomeBitmap(slotCount);
}

void PostingSet::becomeBitmap(std::size_t slotCount) {
  bits_.assign((std::max<std::size_t>(slotCount, slots_.back() + 1) + 63) / 64, 0);
  for (const std::uint32_t slot : slots_) bits_[slot / 64] |= bitOf(slot);
  slots_ = {};
  isBitmap_ = true;
}

void PostingSet::remove(std::uint32_t slot) {
  if (isBitmap_) {
    if (slot / 64 >= bits_.size()) return;
    std::uint64_t& word = bits_[slot / 64];
    if ((word & bitOf(slot)) != 0) {
      word &= ~bitOf(slot);
      --count_;
    }
    return;
  }
  const auto at = std::lower_bound(slots_.begin(), slots_.end(), slot);
  if (at == slots_.end() || *at != slot) return;
  slots_.erase(at);
  --count_;
}

void PostingSet::orInto(SlotBits& bits) const {
  if (isBitmap_) {
    const std::size_t words = std::min(bits.size(), bits_.size());
    for (std::size_t i = 0; i < words; ++i) bits[i] |= bits_[i];
    return;
  }
  for (const std::uint32_t slot : slots_) bits[slot / 64] |= bitOf(slot);
}

}  // namespace brivane::workspace
