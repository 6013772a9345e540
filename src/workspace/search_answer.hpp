#pragma once
// The search's answers as the API sends them to the page.
#include <string>
#include <string_view>

#include "workspace/search_service.hpp"

namespace brivane::workspace {

// "building", "ready" or "failed".
const char* stateName(SearchService::State state);

// {"state": …, "ids": [...]}: the ids of the entries matching the query, in index order (none
// unless ready). Written straight from the index, since a query may match the whole journal.
std::string searchAnswerJson(const SearchService& search, std::string_view query);

}  // namespace brivane::workspace
