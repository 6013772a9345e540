/*
 * Keeps an inverted index over entries. Each entry's title and content are normalised, split into
 * words and interned in a vocabulary. The entry's slot is then added to one PostingSet per word
 * and one per ASCII sequence of one or two characters found in those words. A query is split into
 * terms the same way; each term's slots are ORed into a bitmap and these bitmaps are ANDed, so a
 * record matches only when every term finds it. Removals leave holes among the slots, and once
 * holes or unused words outweigh what is in use, the whole index is rebuilt under a new
 * generation.
 */
#include "search/search_index.hpp"

#include <algorithm>
#include <array>

#include <unicode/utf8.h>

#include "common/white_space.hpp"
#include "search/normalize_for_search.hpp"

namespace brivane::search {
namespace {

// A normalised text holds only word characters and spaces.
bool isWordByte(char c) { return c != ' '; }

// The words of a normalised text: its maximal runs of word characters, between spaces.
template <typename Visit>
void forEachWord(std::string_view normalized, Visit visit) {
  std::size_t i = 0;
  while (i < normalized.size()) {
    if (!isWordByte(normalized[i])) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < normalized.size() && isWordByte(normalized[end])) ++end;
    visit(normalized.substr(i, end - i));
    i = end;
  }
}

std::string_view trimWhiteSpace(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t start = 0;
  while (start < length) {
    std::int32_t next = start;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    // Stops at the first character that is not white space, and also at a malformed sequence,
    // which counts as text.
    if (c < 0 || !common::isWhiteSpace(static_cast<char32_t>(c))) break;
    start = next;
  }
  std::int32_t end = length;
  while (end > start) {
    std::int32_t previous = end;
    UChar32 c = 0;
    // Never steps back past start, which the first loop has already moved past the leading white
    // space.
    U8_PREV(bytes, start, previous, c);
    if (c < 0 || !common::isWhiteSpace(static_cast<char32_t>(c))) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// A normalised text's ASCII word characters, numbered: sequences of one or two of them have small
// codes. Short terms of other scripts are looked up among the words like longer ones.
constexpr std::string_view kAsciiWordCharacters = "0123456789_abcdefghijklmnopqrstuvwxyz";

std::optional<std::size_t> asciiSymbol(char c) {
  const std::size_t at = kAsciiWordCharacters.find(c);
  return at == std::string_view::npos ? std::nullopt : std::optional(at);
}

// The code of a sequence of one or two ASCII word characters; none for any other.
std::optional<std::size_t> shortSequenceCode(std::string_view sequence) {
  if (sequence.empty() || sequence.size() > 2) return std::nullopt;
  const auto first = asciiSymbol(sequence[0]);
  if (!first) return std::nullopt;
  if (sequence.size() == 1) return *first;
  const auto second = asciiSymbol(sequence[1]);
  if (!second) return std::nullopt;
  // Single characters take codes 0 to 36, and a pair (a, b) takes 37 + a × 37 + b. For "a1" that
  // is 37 + 11 × 37 + 1 = 445, so every code stays below 37 × 38 = 1406.
  return kAsciiWordCharacters.size() + *first * kAsciiWordCharacters.size() + *second;
}

// The codes of every ASCII word character and every pair of neighbouring ones of a word.
template <typename Visit>
void forEachShortSequence(std::string_view word, Visit visit) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (const auto single = shortSequenceCode(word.substr(i, 1))) visit(*single);
    // A byte of a multi-byte character gets no code of its own and spoils both pairs it belongs
    // to.
    if (i + 1 == word.size()) break;
    if (const auto pair = shortSequenceCode(word.substr(i, 2))) visit(*pair);
  }
}

// Compaction pays off once the holes left by removals, or the words no record holds any more,
// outnumber what is in use.
constexpr std::size_t kMinWasteForCompaction = 1024;

}  // namespace

std::optional<std::vector<std::string>> searchTerms(std::string_view query) {
  const std::string_view trimmed = trimWhiteSpace(query);
  // A query of white space alone gives no terms at all, which matches nothing. A query whose
  // characters all normalise to spaces, such as "--", gives an empty list instead, and every
  // record matches it.
  if (trimmed.empty()) return std::nullopt;
  std::vector<std::string> terms;
  forEachWord(normalizeForSearch(trimmed), [&](std::string_view term) { terms.emplace_back(term); });
  return terms;
}

void SearchIndex::indexEntry(std::string_view id, std::string_view title, std::string_view content) {
  std::string text;
  text.reserve(title.size() + 1 + content.size());
  // The space keeps the title's last word and the content's first word from joining into one.
  text.append(title).append(" ").append(content);
  std::vector<WordId> words = wordsOf(normalizeForSearch(text));
  // An entry indexed again keeps its slot: its old words are withdrawn before the new ones are
  // stored.
  if (const auto existing = slotOf(id)) {
    unstore(*existing);
    store(*existing, words);
  } else {
    store(addRecord(id), words);
  }
  compactIfWasteful();
}

std::uint32_t SearchIndex::addRecord(std::string_view id) {
  const auto slot = static_cast<std::uint32_t>(records_.size());
  records_.push_back(Record{static_cast<std::uint32_t>(ids_.size()), static_cast<std::uint32_t>(id.size()), {}, false});
  ids_.append(id);
  slotOf_.insert(slot, idOfSlot());
  return slot;
}

void SearchIndex::removeFromIndex(std::string_view id) {
  const auto existing = slotOf(id);
  if (!existing) return;
  unstore(*existing);
  slotOf_.erase(id, idOfSlot());
  // The slot stays in records_, marked removed, so later records keep their positions until a
  // compaction.
  records_[*existing].removed = true;
  compactIfWasteful();
}

std::vector<WordId> SearchIndex::wordsOf(std::string_view normalized) {
  std::vector<WordId> words;
  forEachWord(normalized, [&](std::string_view word) { words.push_back(vocabulary_.intern(word)); });
  // Sorted and deduplicated as encodeAscending needs, so a word repeated in an entry is stored
  // once.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  // Words newly interned above each need a posting set before store adds to it.
  wordSlots_.resize(vocabulary_.size());
  return words;
}

void SearchIndex::store(std::uint32_t slot, const std::vector<WordId>& words) {
  static_assert(kShortSequenceCount == kAsciiWordCharacters.size() * (1 + kAsciiWordCharacters.size()));
  // Each short sequence once per record, however many of its words hold it.
  std::array<std::uint64_t, (kShortSequenceCount + 63) / 64> sequences{};
  for (const WordId word : words) {
    // wordsInUse_ counts the words that at least one record holds, which compactIfWasteful weighs.
    if (wordSlots_[word].empty()) ++wordsInUse_;
    wordSlots_[word].add(slot, records_.size());
    forEachShortSequence(vocabulary_.word(word), [&](std::size_t code) { sequences[code / 64] |= std::uint64_t{1} << (code % 64); });
  }
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    for (std::uint64_t bits = sequences[i]; bits != 0; bits &= bits - 1) {
      shortSequenceSlots_[i * 64 + static_cast<std::size_t>(std::countr_zero(bits))].add(slot, records_.size());
    }
  }
  // Kept so that unstore reaches exactly the sets this slot was added to.
  records_[slot].words = encodeAscending(words);
}

void SearchIndex::unstore(std::uint32_t slot) {
  forEachAscending(records_[slot].words, [&](WordId word) {
    wordSlots_[word].remove(slot);
    if (wordSlots_[word].empty()) --wordsInUse_;
    forEachShortSequence(vocabulary_.word(word), [&](std::size_t code) { shortSequenceSlots_[code].remove(slot); });
  });
  records_[slot].words = {};
}

SlotBits SearchIndex::termMatches(std::string_view term) const {
  SlotBits bits((records_.size() + 63) / 64, 0);
  // A term of one or two ASCII word characters uses the short-sequence sets, so "ab" finds any
  // record with a word containing "ab". Any other term uses the words that
  // vocabulary_.wordsContaining returns for it.
  if (const auto code = shortSequenceCode(term)) {
    shortSequenceSlots_[*code].orInto(bits);
  } else {
    for (const WordId word : vocabulary_.wordsContaining(term)) wordSlots_[word].orInto(bits);
  }
  return bits;
}

SlotBits SearchIndex::matchingSlots(std::string_view query) const {
  const std::optional<std::vector<std::string>> terms = searchTerms(query);
  // With no terms the result is an empty bitmap, which matchingRecords pads with zeros.
  if (!terms) return {};
  SlotBits matches((records_.size() + 63) / 64, ~std::uint64_t{0});
  for (const std::string& term : *terms) {
    const SlotBits termBits = termMatches(term);
    bool any = false;
    for (std::size_t i = 0; i < matches.size(); ++i) {
      matches[i] &= termBits[i];
      any = any || matches[i] != 0;
    }
    // Stops at the first term that leaves no record, returning an empty bitmap.
    if (!any) return {};
  }
  return matches;
}

SlotBits SearchIndex::matchingRecords(std::string_view query) const {
  SlotBits bits = matchingSlots(query);
  bits.resize((records_.size() + 63) / 64, 0);
  // Clears the bits past the last slot that the all-ones start left set: with 70 records, only the
  // low 6 bits of the last word are kept.
  if (records_.size() % 64 != 0) bits.back() &= (std::uint64_t{1} << (records_.size() % 64)) - 1;
  // Without holes, no slot needs masking.
  if (slotOf_.size() == records_.size()) return bits;
  for (std::size_t slot = 0; slot < records_.size(); ++slot) {
    // Removed slots hold no words, yet a query with no terms leaves every bit set, so their bits
    // are cleared here.
    if (records_[slot].removed) bits[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
  }
  return bits;
}

std::vector<std::string> SearchIndex::search(std::string_view query) const {
  std::vector<std::string> ids;
  forEachMatch(query, [&](std::string_view id) { ids.emplace_back(id); });
  return ids;
}

void SearchIndex::compactIfWasteful() {
  const std::size_t holes = records_.size() - slotOf_.size();
  const std::size_t unusedWords = vocabulary_.size() - wordsInUse_;
  // Both thresholds must be passed: 2000 holes among 1500 live records trigger a rebuild, while
  // 1000 holes never do.
  const bool wasteful = (holes > kMinWasteForCompaction && holes > slotOf_.size()) ||
                        (unusedWords > kMinWasteForCompaction && unusedWords > wordsInUse_);
  if (!wasteful) return;
  SearchIndex compact;
  for (const Record& record : records_) {
    if (record.removed) continue;
    std::vector<WordId> words;
    // Words are interned afresh, so their ids change; the sort restores the ascending order that
    // store needs.
    forEachAscending(record.words, [&](WordId word) { words.push_back(compact.vocabulary_.intern(vocabulary_.word(word))); });
    std::sort(words.begin(), words.end());
    compact.wordSlots_.resize(compact.vocabulary_.size());
    // Only live records are added, in their old order, so slots are renumbered without holes and
    // words no record holds are left out.
    compact.store(compact.addRecord(idOf(record)), words);
  }
  // The positions have been renumbered, so every answer now carries a different generation.
  compact.generation_ = generation_ + 1;
  *this = std::move(compact);
}

}  // namespace brivane::search
