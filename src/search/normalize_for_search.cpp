#include "search/normalize_for_search.hpp"

#include <memory>
#include <stdexcept>
#include <vector>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace brivane::search {
namespace {

bool isAsciiWordCharacter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isCombiningMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// Letters and digits of every script.
bool isWordCharacter(UChar32 c) {
  return isAsciiWordCharacter(static_cast<char32_t>(c)) || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

void appendUtf8(std::string& out, UChar32 c) {
  char bytes[U8_MAX_LENGTH];
  std::int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, c);
  out.append(bytes, static_cast<std::size_t>(length));
}

// The last steps for one character that is already lower-cased and decomposed.
void appendFolded(std::string& out, UChar32 c) {
  if (isCombiningMark(c)) return;
  const std::u32string_view folded = searchLetterFolding(static_cast<char32_t>(c));
  if (!folded.empty()) {
    for (const char32_t letter : folded) appendUtf8(out, static_cast<UChar32>(letter));
  } else if (isWordCharacter(c)) {
    appendUtf8(out, c);
  } else {
    out += ' ';
  }
}

const icu::Normalizer2& nfkd() {
  static const icu::Normalizer2* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKDInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU NFKD normaliser unavailable: ") + u_errorName(status));
    return normalizer;
  }();
  return *instance;
}

icu::UnicodeString lowerAndDecompose(icu::UnicodeString text) {
  for (int pass = 0; pass < 2; ++pass) {
    text.toLower(icu::Locale::getRoot());
    UErrorCode status = U_ZERO_ERROR;
    text = nfkd().normalize(text, status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("NFKD decomposition failed: ") + u_errorName(status));
  }
  return text;
}

// Every step through ICU for one character.
std::string foldWithIcu(UChar32 c) {
  const icu::UnicodeString decomposed = lowerAndDecompose(icu::UnicodeString(c));
  std::string out;
  for (std::int32_t i = 0; i < decomposed.length(); i += U16_LENGTH(decomposed.char32At(i))) {
    appendFolded(out, decomposed.char32At(i));
  }
  return out;
}

// What every character of the Basic Multilingual Plane becomes, worked out once: a journal's text
// is folded by table look-ups instead of ICU calls.
class BmpFoldTable {
 public:
  BmpFoldTable() {
    starts_.reserve(0x10001);
    for (UChar32 c = 0; c < 0x10000; ++c) {
      starts_.push_back(static_cast<std::uint32_t>(folded_.size()));
      folded_ += foldWithIcu(c);
    }
    starts_.push_back(static_cast<std::uint32_t>(folded_.size()));
  }
  std::string_view operator[](UChar32 c) const {
    const auto index = static_cast<std::size_t>(c);
    return std::string_view(folded_).substr(starts_[index], starts_[index + 1] - starts_[index]);
  }

 private:
  std::string folded_;                 // every character's folded form, end to end
  std::vector<std::uint32_t> starts_;  // where each one begins in folded_
};

const BmpFoldTable& bmpFoldTable() {
  static const std::unique_ptr<const BmpFoldTable> table = std::make_unique<BmpFoldTable>();
  return *table;
}

}  // namespace

std::u32string_view searchLetterFolding(char32_t c) {
  switch (c) {
    case U'œ': return U"oe";
    case U'æ': return U"ae";
    case U'ß': return U"ss";
    case U'ø': return U"o";
    case U'đ': return U"d";
    case U'ð': return U"d";
    case U'þ': return U"th";
    case U'ł': return U"l";
    case U'ħ': return U"h";
    case U'ı': return U"i";
    case U'ŧ': return U"t";
    case U'ς': return U"σ";  // the final sigma, which lower-casing writes or not by context
    default: return {};
  }
}

// Each character is folded on its own. That gives the same text as folding the whole text at once:
// lower-casing in the root locale depends on context only for the Greek final sigma, which is folded
// to the other sigma either way, and the canonical reordering of NFKD only moves combining marks
// among themselves, which are all removed.
std::string normalizeForSearch(std::string_view text) {
  const BmpFoldTable& table = bmpFoldTable();
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length;) {
    if (bytes[i] < 0x80) {
      const std::uint8_t byte = bytes[i++];
      const char c = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
      out += isAsciiWordCharacter(static_cast<char32_t>(c)) ? c : ' ';
      continue;
    }
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      out += ' ';  // a malformed sequence: one character outside the word characters
    } else if (c < 0x10000) {
      out += table[c];
    } else {
      out += foldWithIcu(c);
    }
  }
  return out;
}

}  // namespace brivane::search
