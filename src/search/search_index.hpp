#pragma once
#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "search/posting_set.hpp"
#include "search/search_vocabulary.hpp"
#include "search/text_id_table.hpp"

namespace brivane::search {

// The terms of a query: the query trimmed of white space, normalised (normalizeForSearch) and split
// at every run of white space. None when the trimmed query is empty, that is when there is no search
// at all; an empty list when it holds only characters that normalise to spaces (every entry matches).
std::optional<std::vector<std::string>> searchTerms(std::string_view query);

// The entries' titles and texts, for the full-text search. Records are kept in index order: the
// order in which their ids were first inserted; replacing a record keeps its place.
//
// An entry matches a query when every term occurs in normalizeForSearch(title + " " + content).
// A term holds no space and the normalised text holds only words of word characters between spaces,
// so a term occurs in the text exactly when it occurs inside one of its words: the index keeps each
// record's distinct words and, for each word, the records holding it. Terms of one or two ASCII
// characters are looked up directly among the character pairs of the words.
class SearchIndex {
 public:
  // Inserts the record of id, or replaces it in its place.
  void indexEntry(std::string_view id, std::string_view title, std::string_view content);
  void removeFromIndex(std::string_view id);

  // Calls visit(id) for each record matching the query, in index order; for none when the query
  // is only white space. The ids are the index's own: valid until it next changes.
  template <typename Visit>
  void forEachMatch(std::string_view query, Visit&& visit) const {
    const SlotBits matches = matchingRecords(query);
    for (std::size_t i = 0; i < matches.size(); ++i) {
      for (std::uint64_t word = matches[i]; word != 0; word &= word - 1) {
        visit(idOf(records_[i * 64 + static_cast<std::size_t>(std::countr_zero(word))]));
      }
    }
  }

  // Every record keeps its position (in index order) until the index is compacted, which
  // renumbers them and changes the generation; a removed record leaves a hole.
  std::size_t positionCount() const { return records_.size(); }
  std::uint32_t generation() const { return generation_; }
  // One bit for each position, set for the records matching the query (none when the query is
  // only white space).
  SlotBits matchingRecords(std::string_view query) const;
  // Calls visit(id) for each position from `from` on, with an empty id for a hole.
  template <typename Visit>
  void forEachPosition(std::size_t from, Visit&& visit) const {
    for (std::size_t slot = from; slot < records_.size(); ++slot) {
      visit(records_[slot].removed ? std::string_view() : idOf(records_[slot]));
    }
  }
  // The ids of the records matching the query, in index order.
  std::vector<std::string> search(std::string_view query) const;
  std::size_t size() const { return slotOf_.size(); }

 private:
  struct Record {
    std::uint32_t idStart = 0;  // in ids_
    std::uint32_t idLength = 0;
    AscendingBytes words;       // distinct word ids, ascending
    bool removed = false;       // a hole until the next compaction
  };
  // Every ASCII word character (digits, letters, "_") alone and in pairs.
  static constexpr std::size_t kShortSequenceCount = 37 + 37 * 37;

  std::string_view idOf(const Record& record) const { return std::string_view(ids_).substr(record.idStart, record.idLength); }
  auto idOfSlot() const {
    return [this](std::uint32_t slot) { return idOf(records_[slot]); };
  }
  std::optional<std::uint32_t> slotOf(std::string_view id) const { return slotOf_.find(id, idOfSlot()); }
  std::uint32_t addRecord(std::string_view id);
  void store(std::uint32_t slot, const std::vector<WordId>& words);
  void unstore(std::uint32_t slot);
  std::vector<WordId> wordsOf(std::string_view normalized);
  SlotBits matchingSlots(std::string_view query) const;
  SlotBits termMatches(std::string_view term) const;
  void compactIfWasteful();

  std::vector<Record> records_;
  // Every record's id end to end, in index order, so that listing the matches reads memory in order.
  std::string ids_;
  TextIdTable slotOf_;  // the slot of each record not removed, by id
  SearchVocabulary vocabulary_;
  std::vector<PostingSet> wordSlots_;  // by word id
  std::size_t wordsInUse_ = 0;         // words that some record holds
  std::vector<PostingSet> shortSequenceSlots_ = std::vector<PostingSet>(kShortSequenceCount);
  // Starts anywhere, so that positions read from an earlier index are not taken for this one's.
  std::uint32_t generation_ = std::random_device{}();
};

}  // namespace brivane::search
