#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/text_id_table.hpp"

namespace brivane::search {

using WordId = std::uint32_t;

// Every distinct word seen in the indexed texts, kept end to end in one text so that the words
// holding a search term are found with a single substring scan.
class SearchVocabulary {
 public:
  // The id of the word, adding it when new.
  WordId intern(std::string_view word);
  std::string_view word(WordId id) const;
  std::size_t size() const { return starts_.size(); }

  // The ids of the words that contain needle (not empty), each once, in id order.
  std::vector<WordId> wordsContaining(std::string_view needle) const;

 private:
  std::string text_;                  // every word followed by one space
  std::vector<std::uint32_t> starts_;  // where each word begins in text_, by id
  TextIdTable ids_;
};

}  // namespace brivane::search
