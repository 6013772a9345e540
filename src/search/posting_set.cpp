#include "search/posting_set.hpp"

#include <algorithm>

namespace brivane::search {
namespace {

// Below a few dozen positions a list is always small enough.
constexpr std::uint32_t kMinBitmapCount = 64;

std::uint8_t bitOf(std::uint32_t slot) { return static_cast<std::uint8_t>(1u << (slot % 8)); }

}  // namespace

bool PostingSet::hasBit(std::uint32_t slot) const { return slot / 8 < bytes_.size() && (bytes_[slot / 8] & bitOf(slot)) != 0; }

void PostingSet::add(std::uint32_t slot, std::size_t slotCount) {
  if (isBitmap()) {
    if (hasBit(slot)) return;
    if (bytes_.size() <= slot / 8) bytes_.resize(slot / 8 + 1, 0);
    bytes_[slot / 8] |= bitOf(slot);
    ++count_;
    return;
  }
  if (count_ == 0 || last_ < slot) {
    append(slot);  // the usual case: records are added at the end
  } else {
    std::vector<std::uint32_t> slots = decodeAscending(bytes_);
    const auto at = std::lower_bound(slots.begin(), slots.end(), slot);
    if (*at == slot) return;
    slots.insert(at, slot);
    replaceList(slots);
  }
  // A bitmap takes one bit a position, the list about a byte a member.
  if (count_ >= kMinBitmapCount && bytes_.size() * 8 > slotCount) becomeBitmap(slotCount);
}

void PostingSet::append(std::uint32_t slot) {
  // Grown by a quarter rather than doubled: most lists stay short and are never freed.
  if (bytes_.capacity() - bytes_.size() < 5) bytes_.reserve(bytes_.size() + bytes_.size() / 4 + 8);
  appendVarint(bytes_, count_ == 0 ? slot : slot - last_);
  last_ = slot;
  ++count_;
}

void PostingSet::replaceList(const std::vector<std::uint32_t>& slots) {
  bytes_ = encodeAscending(slots);
  count_ = static_cast<std::uint32_t>(slots.size());
  last_ = slots.empty() ? 0 : slots.back();
}

void PostingSet::becomeBitmap(std::size_t slotCount) {
  AscendingBytes bits((std::max<std::size_t>(slotCount, std::size_t{last_} + 1) + 7) / 8, 0);
  forEachAscending(bytes_, [&bits](std::uint32_t slot) { bits[slot / 8] |= bitOf(slot); });
  bytes_ = std::move(bits);
  last_ = kBitmap;
}

void PostingSet::remove(std::uint32_t slot) {
  if (isBitmap()) {
    if (!hasBit(slot)) return;
    bytes_[slot / 8] &= static_cast<std::uint8_t>(~bitOf(slot));
    --count_;
    return;
  }
  if (count_ == 0 || last_ < slot) return;
  std::vector<std::uint32_t> slots = decodeAscending(bytes_);
  const auto at = std::lower_bound(slots.begin(), slots.end(), slot);
  if (at == slots.end() || *at != slot) return;
  slots.erase(at);
  replaceList(slots);
}

void PostingSet::orInto(SlotBits& bits) const {
  if (isBitmap()) {
    // Eight bytes to a machine word, least significant first whatever the machine's byte order
    // (compilers read each group as one word), then the bytes of a last partial word.
    const std::size_t bytes = std::min(bits.size() * 8, bytes_.size());
    const std::size_t wholeWords = bytes / 8;
    for (std::size_t word = 0; word < wholeWords; ++word) {
      std::uint64_t value = 0;
      for (std::size_t i = 8; i-- > 0;) value = (value << 8) | bytes_[word * 8 + i];
      bits[word] |= value;
    }
    for (std::size_t i = wholeWords * 8; i < bytes; ++i) bits[i / 8] |= std::uint64_t{bytes_[i]} << (8 * (i % 8));
    return;
  }
  forEachAscending(bytes_, [&bits](std::uint32_t slot) { bits[slot / 64] |= std::uint64_t{1} << (slot % 64); });
}

}  // namespace brivane::search
