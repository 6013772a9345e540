/*
 * Gives tests a slow, literal model of search. normalize folds a UTF-8 text, and codePoints and
 * toUtf8 convert between UTF-8 and code points. search trims and splits a query, then scans every
 * Record in order. Because search normalizes the query and each record's title and text afresh,
 * any disagreement with the real index shows up as a different id list.
 */
#pragma once
// The search with no shortcut: the whole text lower-cased and decomposed by ICU in one go, every record normalised again for every query, terms looked up as substrings.
// The tests hold the real normalisation and index against it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <unicode/uchar.h>

#include "common/white_space.hpp"
#include "search/normalize_for_search.hpp"

namespace brivane::search::reference {

inline std::string normalize(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  // Two passes are needed because one step can feed the other: U+3392 decomposes to "MHz" only
  // after lower-casing has run, so the second pass turns it into "mhz".
  for (int pass = 0; pass < 2; ++pass) {
    unicode.toLower(icu::Locale::getRoot());
    unicode = icu::Normalizer2::getNFKDInstance(status)->normalize(unicode, status);
  }
  std::string out;
  // Stepping by the UTF-16 length of each character makes a surrogate pair count as one code
  // point.
  for (int32_t i = 0; i < unicode.length(); i += U16_LENGTH(unicode.char32At(i))) {
    const UChar32 c = unicode.char32At(i);
    // Every combining mark, of any script, is dropped here rather than turned into a space.
    if (U_GET_GC_MASK(c) & U_GC_M_MASK) continue;
    const std::u32string_view folded = searchLetterFolding(static_cast<char32_t>(c));
    // Letters with a search folding are written in that spelling, for example œ as oe and ß as ss.
    if (!folded.empty()) {
      for (const char32_t letter : folded) icu::UnicodeString(static_cast<UChar32>(letter)).toUTF8String(out);
      continue;
    }
    // Other letters, numbers and underscore are kept, and anything else becomes exactly one space,
    // so "Hello, World!" ends in two spaces.
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK));
    icu::UnicodeString(static_cast<UChar32>(keep ? c : 0x20)).toUTF8String(out);
  }
  return out;
}

// Code points of a UTF-8 text (valid UTF-8 only).
inline std::u32string codePoints(std::string_view text) {
  std::u32string out;
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  for (int32_t i = 0; i < unicode.length(); i += U16_LENGTH(unicode.char32At(i))) out += static_cast<char32_t>(unicode.char32At(i));
  return out;
}

inline std::string toUtf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(out);
  return out;
}

struct Record {
  std::string id;
  std::string title;
  std::string content;
};

// Trims, normalises, splits at runs of white space and tests every record in order.
inline std::vector<std::string> search(const std::vector<Record>& records, std::string_view query) {
  std::u32string trimmed = codePoints(query);
  while (!trimmed.empty() && common::isWhiteSpace(trimmed.back())) trimmed.pop_back();
  std::size_t start = 0;
  while (start < trimmed.size() && common::isWhiteSpace(trimmed[start])) ++start;
  trimmed.erase(0, start);
  if (trimmed.empty()) return {};
  std::vector<std::string> terms;
  std::u32string term;
  // The normalized query is split at white space, and empty pieces from runs of spaces are
  // skipped.
  for (const char32_t c : codePoints(normalize(toUtf8(trimmed)))) {
    if (common::isWhiteSpace(c)) {
      if (!term.empty()) terms.push_back(toUtf8(std::exchange(term, {})));
    } else {
      term += c;
    }
  }
  if (!term.empty()) terms.push_back(toUtf8(term));
  std::vector<std::string> ids;
  for (const Record& record : records) {
    // The title and text are joined by a space, so no term can span both.
    const std::string text = normalize(record.title + " " + record.content);
    bool all = true;
    // A record matches when every term is a byte substring of its normalized text, and with no
    // terms `all` stays true, so every record matches.
    for (const std::string& t : terms) all = all && text.find(t) != std::string::npos;
    if (all) ids.push_back(record.id);
  }
  return ids;
}

}  // namespace brivane::search::reference
