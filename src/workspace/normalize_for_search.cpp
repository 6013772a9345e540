#include "workspace/normalize_for_search.hpp"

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

// All four steps through ICU, for a run of non-ASCII characters.
void appendNonAsciiRun(std::string& out, std::string_view run) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(run.data(), static_cast<std::int32_t>(run.size())));
  text.toLower(icu::Locale::getRoot());
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString decomposed = nfd().normalize(text, status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("NFD decomposition failed: ") + u_errorName(status));
  for (std::int32_t i = 0; i < decomposed.length(); ) {
    const UChar32 c = decomposed.char32At(i);
    appendFolded(out, static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
}

}  // namespace

// ASCII text, by far the most of a journal, is folded byte by byte; runs of other characters go
// through ICU. Cutting the text there changes nothing: lower-casing in the root locale depends on
// context only for the Greek final sigma, which becomes a space either way, and an ASCII character
// never takes part in a decomposition or in the reordering of combining marks.
std::string normalizeForSearch(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      appendFolded(out, static_cast<char32_t>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
    appendNonAsciiRun(out, text.substr(i, end - i));
    i = end;
  }
  return out;
}

}  // namespace brivane::workspace
