#include "workspace/normalize_for_search.hpp"

#include <array>
#include <memory>
#include <stdexcept>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "common/white_space.hpp"

namespace brivane::workspace {
namespace {

bool isAsciiWordCharacter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isCombiningDiacritic(char32_t c) { return c >= 0x300 && c <= 0x36F; }

// The last two steps for one character that is already lower-cased and decomposed.
void appendFolded(std::string& out, char32_t c) {
  if (isCombiningDiacritic(c)) return;
  if (isAsciiWordCharacter(c)) {
    out += static_cast<char>(c);
  } else if (common::isWhiteSpace(c)) {
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, static_cast<std::size_t>(length));
  } else {
    out += ' ';
  }
}

const icu::Normalizer2& nfd() {
  static const icu::Normalizer2* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU NFD normaliser unavailable: ") + u_errorName(status));
    return normalizer;
  }();
  return *instance;
}

// All four steps through ICU for one character.
std::string foldWithIcu(UChar32 c) {
  icu::UnicodeString text(c);
  text.toLower(icu::Locale::getRoot());
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString decomposed = nfd().normalize(text, status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("NFD decomposition failed: ") + u_errorName(status));
  std::string out;
  for (std::int32_t i = 0; i < decomposed.length(); i += U16_LENGTH(decomposed.char32At(i))) {
    appendFolded(out, static_cast<char32_t>(decomposed.char32At(i)));
  }
  return out;
}

// What every character of the Basic Multilingual Plane becomes, worked out once (some 60 ms):
// a journal's text is folded by table look-ups instead of ICU calls.
class BmpFoldTable {
 public:
  BmpFoldTable() {
    for (UChar32 c = 0; c < 0x10000; ++c) {
      const std::string folded = foldWithIcu(c);
      Folded& entry = table_[static_cast<std::size_t>(c)];
      if (folded.size() > sizeof entry.bytes) throw std::logic_error("search folding longer than expected");
      folded.copy(entry.bytes, folded.size());
      entry.length = static_cast<std::uint8_t>(folded.size());
    }
  }
  std::string_view operator[](UChar32 c) const {
    const Folded& entry = table_[static_cast<std::size_t>(c)];
    return std::string_view(entry.bytes, entry.length);
  }

 private:
  struct Folded {
    char bytes[11];
    std::uint8_t length;
  };
  std::array<Folded, 0x10000> table_;
};

const BmpFoldTable& bmpFoldTable() {
  static const std::unique_ptr<const BmpFoldTable> table = std::make_unique<BmpFoldTable>();
  return *table;
}

}  // namespace

// Each character is folded on its own. That gives the same text as folding the whole text at once:
// lower-casing in the root locale depends on context only for the Greek final sigma, which becomes
// a space either way, and the canonical reordering of NFD only moves combining marks among
// themselves, which all become nothing or one space each.
std::string normalizeForSearch(std::string_view text) {
  const BmpFoldTable& table = bmpFoldTable();
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length;) {
    if (bytes[i] < 0x80) {
      const std::uint8_t byte = bytes[i++];
      appendFolded(out, static_cast<char32_t>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
      continue;
    }
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      out += ' ';  // a malformed sequence: one character outside the kept set
    } else if (c < 0x10000) {
      out += table[c];
    } else {
      out += foldWithIcu(c);
    }
  }
  return out;
}

}  // namespace brivane::workspace
