#pragma once
// The search's answers as the API sends them to the page.
#include <string>
#include <string_view>

#include "search/search_service.hpp"

namespace brivane::search {

// "building", "ready" or "failed".
const char* stateName(SearchService::State state);

// The entries matching the query, in a form whose size does not grow with the ids: with the index
// ready, {"state": "ready", "generation": G, "positions": N, "count": C, "matches": "…"}, where
// matches is the base64 of a bitmap over the index's N positions (bit i of byte i / 8 for position
// i) and C the number of bits set; the page knows which entry holds a position from
// searchPositionsJson. Otherwise {"state": "building" | "failed", "count": 0}.
std::string searchAnswerJson(const SearchService& search, std::string_view query);

// {"state": "ready", "generation": G, "ids": [...]}: the id at each position from `from` on, ""
// for a hole. Otherwise {"state": "building" | "failed", "ids": []}.
std::string searchPositionsJson(const SearchService& search, std::size_t from);

}  // namespace brivane::search
