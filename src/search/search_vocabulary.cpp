/*
 * Keeps each distinct word once, end to end with a trailing space, and gives ids in first-seen
 * order; the table maps a word back to its id, word slices between consecutive starts, and
 * wordsContaining scans the whole text once, mapping each hit to its word.
 */
#include "search/search_vocabulary.hpp"

#include <algorithm>
#include <functional>

namespace brivane::search {

WordId SearchVocabulary::intern(std::string_view word) {
  const auto wordOf = [this](WordId id) { return this->word(id); };
  if (const auto known = ids_.find(word, wordOf)) return *known;
  const auto id = static_cast<WordId>(starts_.size());
  starts_.push_back(static_cast<std::uint32_t>(text_.size()));
  text_.append(word);
  text_ += ' ';
  ids_.insert(id, wordOf);
  return id;
}

std::string_view SearchVocabulary::word(WordId id) const {
  // The last word ends at the text's end; minus one drops the space, e.g. "ab cd " with starts
  // {0,3}: word(1) is 6-3-1 = 2 characters, "cd".
  const std::size_t end = id + 1 < starts_.size() ? starts_[id + 1] : text_.size();
  return std::string_view(text_).substr(starts_[id], end - starts_[id] - 1);
}

std::vector<WordId> SearchVocabulary::wordsContaining(std::string_view needle) const {
  std::vector<WordId> found;
  const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  auto from = text_.begin();
  while (true) {
    const auto hit = std::search(from, text_.end(), searcher);
    if (hit == text_.end()) break;
    const auto offset = static_cast<std::uint32_t>(hit - text_.begin());
    // The word holding the hit is the one before the first start past it: offset 4 in "ab cd "
    // finds start 3, id 1.
    const WordId id = static_cast<WordId>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin() - 1);
    found.push_back(id);
    // The needle holds no space, so the next hit is in a later word.
    from = text_.begin() + starts_[id] + static_cast<std::ptrdiff_t>(word(id).size()) + 1;
  }
  return found;
}

}  // namespace brivane::search
