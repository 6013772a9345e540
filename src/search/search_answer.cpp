/*
 * Turns search results into the JSON texts the page receives. Each answer is built inside
 * SearchService::read, from the index its callback is given. When read reports a state other than
 * ready, whatever the callback wrote is dropped and a short answer naming the state is sent
 * instead. Matches go out as the base64 of a bitmap over the index's positions, and positions as a
 * JSON array of ids, escaped as JSON.stringify escapes them.
 */
#include "search/search_answer.hpp"

#include <algorithm>
#include <bit>

namespace brivane::search {
namespace {

// The escape of a character JSON.stringify escapes (\b \f \n \r \t, \u00xx for the other control
// characters, \" and \\).
std::string escapeOf(char c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  return std::string("\\u00") + kHex[(c >> 4) & 0xF] + kHex[c & 0xF];
}

bool needsEscape(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\'; }

// A JSON string as JSON.stringify writes it, for text that is valid UTF-8.
void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  const char* from = text.data();
  const char* const end = from + text.size();
  while (true) {
    // Each run that needs no escape is copied in one append, then the single character that ended
    // it is escaped. Bytes of 0x80 and above never need escaping, so multi-byte UTF-8 passes
    // through unchanged.
    const char* special = std::find_if(from, end, needsEscape);
    out.append(from, special);
    if (special == end) break;
    out += escapeOf(*special);
    from = special + 1;
  }
  out += '"';
}

// The first `byteCount` bytes of the bitmap (little-endian words), in standard base64 with padding.
void appendBase64(std::string& out, const SlotBits& bits, std::size_t byteCount) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Byte i lives in word i / 8 at bits 8 × (i % 8), the bitmap's little-endian layout.
  const auto byteAt = [&bits](std::size_t i) { return static_cast<std::uint32_t>((bits[i / 8] >> (8 * (i % 8))) & 0xFF); };
  for (std::size_t i = 0; i < byteCount; i += 3) {
    // A last group of one byte gives two characters and "==", and one of two bytes gives three
    // characters and "=". Four bytes therefore give eight characters, the last two "==".
    const std::size_t left = byteCount - i;
    const std::uint32_t group =
        byteAt(i) << 16 | (left > 1 ? byteAt(i + 1) << 8 : 0) | (left > 2 ? byteAt(i + 2) : 0);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out += left > 2 ? kAlphabet[group & 63] : '=';
  }
}

std::string notReady(SearchService::State state, const char* emptyMember) {
  // With state failed and "count":0 this gives {"state":"failed","count":0}.
  return std::string(R"({"state":")") + stateName(state) + R"(",)" + emptyMember + "}";
}

}  // namespace

const char* stateName(SearchService::State state) {
  switch (state) {
    case SearchService::State::building: return "building";
    case SearchService::State::ready: return "ready";
    case SearchService::State::failed: return "failed";
  }
  return "failed";
}

std::string searchAnswerJson(const SearchService& search, std::string_view query) {
  std::string answer;
  const SearchService::State state = search.read([&answer, query](const SearchIndex& index) {
    const SlotBits matches = index.matchingRecords(query);
    std::size_t count = 0;
    // The count is taken from the bitmap that is sent, so the two always agree.
    for (const std::uint64_t word : matches) count += static_cast<std::size_t>(std::popcount(word));
    const std::size_t positions = index.positionCount();
    answer = R"({"state":"ready","generation":)" + std::to_string(index.generation()) +
             R"(,"positions":)" + std::to_string(positions) + R"(,"count":)" + std::to_string(count) + R"(,"matches":")";
    // One byte per eight positions, rounded up: 10 positions give 2 bytes, which encode as three
    // characters and "=".
    appendBase64(answer, matches, (positions + 7) / 8);
    answer += "\"}";
  });
  return state == SearchService::State::ready ? answer : notReady(state, R"("count":0)");
}

std::string searchPositionsJson(const SearchService& search, std::size_t from) {
  std::string answer;
  const SearchService::State state = search.read([&answer, from](const SearchIndex& index) {
    answer = R"({"state":"ready","generation":)" + std::to_string(index.generation()) + R"(,"ids":[)";
    bool first = true;
    // A comma goes before every id except the first.
    index.forEachPosition(from, [&answer, &first](std::string_view id) {
      if (!first) answer += ',';
      first = false;
      appendJsonString(answer, id);
    });
    answer += "]}";
  });
  return state == SearchService::State::ready ? answer : notReady(state, R"("ids":[])");
}

}  // namespace brivane::search
