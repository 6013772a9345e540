#pragma once
// Random journal-like texts for comparing the search with its reference: small words over a mix of
// plain, accented, upper-case, non-Latin and astral characters, combining marks, punctuation and
// every kind of white space, so that matches are frequent and every normalisation rule is exercised.
#include <random>
#include <string>
#include <vector>

#include "search_reference.hpp"

namespace brivane::search::testing {

class RandomText {
 public:
  explicit RandomText(unsigned seed) : random_(seed) {}

  char32_t character() {
    static const std::u32string letters = U"abcdeilnorstuABELNRST";
    static const std::u32string others =
        U"0123456789_éÉèçÇïôüÅñœŒßẞøØæÆðþłĦΣσςΑ日本語한국жЖ٣हि😊𠀋İ\u212Aǅﬁ㎒\u0301\u0328\u0591'.,!?-«»";
    static const std::u32string spaces = U" \t\n\u00A0\u3000\uFEFF\u2028\u2009";
    const int kind = pick(10);
    if (kind < 7) return letters[pick(letters.size())];
    if (kind < 9) return others[pick(others.size())];
    return spaces[pick(spaces.size())];
  }

  std::string text(std::size_t maxWords) {
    std::u32string out;
    const std::size_t words = pick(maxWords + 1);
    for (std::size_t w = 0; w < words; ++w) {
      if (w > 0) out += pick(6) == 0 ? U'\u00A0' : U' ';
      const std::size_t length = 1 + pick(7);
      for (std::size_t i = 0; i < length; ++i) out += character();
    }
    return reference::toUtf8(out);
  }

  // A query: mostly one or two pieces cut from a text, sometimes random characters.
  std::string query(const std::vector<reference::Record>& records) {
    if (records.empty() || pick(4) == 0) return text(2);
    std::string out;
    const std::size_t pieces = 1 + pick(2);
    for (std::size_t p = 0; p < pieces; ++p) {
      const reference::Record& record = records[pick(records.size())];
      const std::u32string source = reference::codePoints(pick(2) == 0 ? record.title : record.content);
      if (source.empty()) continue;
      const std::size_t start = pick(source.size());
      const std::size_t length = 1 + pick(std::min<std::size_t>(5, source.size() - start));
      if (!out.empty()) out += ' ';
      out += reference::toUtf8(source.substr(start, length));
    }
    return out;
  }

  std::size_t pick(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

 private:
  std::mt19937 random_;
};

}  // namespace brivane::search::testing
