#pragma once
// Text keys sort by their UTF-16 code units, as the page's JavaScript compares strings. UTF-8
// byte order agrees except between U+E000..U+FFFF and the characters beyond U+FFFF: UTF-16 writes
// the latter as surrogates (D800..DFFF), which sort first.
#include <string_view>

struct sqlite3;

namespace brivane::store {

// Negative, zero or positive, as a < b, a == b, a > b in UTF-16 code-unit order (valid UTF-8).
int compareUtf16Order(std::string_view a, std::string_view b);

// The SQLite collation that every text key of the journal database declares.
inline constexpr const char* kUtf16Collation = "utf16order";
void registerUtf16Collation(sqlite3* db);

}  // namespace brivane::store
