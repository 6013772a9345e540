#include "workspace/posting_set.hpp"

#include <algorithm>

namespace brivane::workspace {
namespace {

// Below a few dozen positions a list is always small enough.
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
  if (count_ == 0 || last_ < slot) {
    append(slot);  // the usual case: records are added at the end
  } else {
    std::vector<std::uint32_t> slots = decodeAscending(list_);
    const auto at = std::lower_bound(slots.begin(), slots.end(), slot);
    if (*at == slot) return;
    slots.insert(at, slot);
    replaceList(slots);
  }
  // A bitmap takes one bit a position, the list about a byte a member.
  if (count_ >= kMinBitmapCount && list_.size() * 8 > slotCount) becomeBitmap(slotCount);
}

void PostingSet::append(std::uint32_t slot) {
  // Grown by a quarter rather than doubled: most lists stay short and are never freed.
  if (list_.capacity() - list_.size() < 5) list_.reserve(list_.size() + list_.size() / 4 + 8);
  appendVarint(list_, count_ == 0 ? slot : slot - last_);
  last_ = slot;
  ++count_;
}

void PostingSet::replaceList(const std::vector<std::uint32_t>& slots) {
  list_ = encodeAscending(slots);
  count_ = static_cast<std::uint32_t>(slots.size());
  last_ = slots.empty() ? 0 : slots.back();
}

void PostingSet::becomeBitmap(std::size_t slotCount) {
  bits_.assign((std::max<std::size_t>(slotCount, std::size_t{last_} + 1) + 63) / 64, 0);
  forEachAscending(list_, [this](std::uint32_t slot) { bits_[slot / 64] |= bitOf(slot); });
  list_ = {};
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
  if (count_ == 0 || last_ < slot) return;
  std::vector<std::uint32_t> slots = decodeAscending(list_);
  const auto at = std::lower_bound(slots.begin(), slots.end(), slot);
  if (at == slots.end() || *at != slot) return;
  slots.erase(at);
  replaceList(slots);
}

void PostingSet::orInto(SlotBits& bits) const {
  if (isBitmap_) {
    const std::size_t words = std::min(bits.size(), bits_.size());
    for (std::size_t i = 0; i < words; ++i) bits[i] |= bits_[i];
    return;
  }
  forEachAscending(list_, [&bits](std::uint32_t slot) { bits[slot / 64] |= bitOf(slot); });
}

}  // namespace brivane::workspace
