/*
 * Writes the search answer as JSON text by hand. Ids stream from the index straight into the
 * string, each escaped the way JSON.stringify escapes it. A state other than ready replaces them
 * with an empty list.
 */
#include "workspace/search_answer.hpp"

#include <algorithm>

namespace brivane::workspace {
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
    // Runs of bytes needing no escape, UTF-8 lead and continuation bytes included, are copied
    // whole; only the escaped byte is rewritten.
    const char* special = std::find_if(from, end, needsEscape);
    out.append(from, special);
    if (special == end) break;
    out += escapeOf(*special);
    from = special + 1;
  }
  out += '"';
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
  std::string answer = R"({"state":"ready","ids":[)";
  // prefix marks where the first id goes, so a comma is written before every id but the first.
  const std::size_t prefix = answer.size();
  const SearchService::State state = search.search(query, [&answer, prefix](std::string_view id) {
    if (answer.size() > prefix) answer += ',';
    appendJsonString(answer, id);
  });
  // Whatever the callback appended is dropped when the state is not ready, and the list is sent
  // empty.
  if (state != SearchService::State::ready) return std::string(R"({"state":")") + stateName(state) + R"(","ids":[]})";
  answer += "]}";
  return answer;
}

}  // namespace brivane::workspace
