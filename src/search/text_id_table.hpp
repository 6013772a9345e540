#pragma once
// Finds a 32-bit id by its text when the owner already keeps every text, end to end in one string:
// a hash table of the ids alone (open addressing, linear probing, four bytes a slot, at most half
// full) instead of a map that would copy each text again and spend a node of some 60 bytes on it.
// The table holds no reference to its owner, which may move it with everything else: every call is
// given `textOf`, the text of an id in the table.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace brivane::search {

class TextIdTable {
 public:
  std::size_t size() const { return size_; }

  template <typename TextOf>
  std::optional<std::uint32_t> find(std::string_view text, const TextOf& textOf) const {
    if (slots_.empty()) return std::nullopt;
    for (std::size_t at = home(text);; at = next(at)) {
      if (slots_[at] == kEmpty) return std::nullopt;
      if (textOf(slots_[at]) == text) return slots_[at];
    }
  }

  // id's text must not be in the table already.
  template <typename TextOf>
  void insert(std::uint32_t id, const TextOf& textOf) {
    if ((size_ + 1) * 2 > slots_.size()) grow(textOf);
    place(id, textOf);
    ++size_;
  }

  template <typename TextOf>
  void erase(std::string_view text, const TextOf& textOf) {
    if (slots_.empty()) return;
    std::size_t hole = home(text);
    for (; slots_[hole] != kEmpty; hole = next(hole)) {
      if (textOf(slots_[hole]) == text) break;
    }
    if (slots_[hole] == kEmpty) return;
    // Moves back every later id of the run that the hole would cut off from its home slot.
    for (std::size_t at = next(hole); slots_[at] != kEmpty; at = next(at)) {
      const std::size_t idHome = home(textOf(slots_[at]));
      const bool reachableWithoutHole = hole < at ? (idHome > hole && idHome <= at) : (idHome > hole || idHome <= at);
      if (reachableWithoutHole) continue;
      slots_[hole] = slots_[at];
      hole = at;
    }
    slots_[hole] = kEmpty;
    --size_;
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  std::size_t home(std::string_view text) const { return std::hash<std::string_view>{}(text) & (slots_.size() - 1); }
  std::size_t next(std::size_t at) const { return (at + 1) & (slots_.size() - 1); }

  template <typename TextOf>
  void place(std::uint32_t id, const TextOf& textOf) {
    std::size_t at = home(textOf(id));
    while (slots_[at] != kEmpty) at = next(at);
    slots_[at] = id;
  }

  template <typename TextOf>
  void grow(const TextOf& textOf) {
    std::vector<std::uint32_t> old(slots_.empty() ? 16 : slots_.size() * 2, kEmpty);
    old.swap(slots_);
    for (const std::uint32_t id : old) {
      if (id != kEmpty) place(id, textOf);
    }
  }

  std::vector<std::uint32_t> slots_;  // a power of two of them, or none
  std::size_t size_ = 0;
};

}  // namespace brivane::search
