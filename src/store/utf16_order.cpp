#include "store/utf16_order.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace brivane::store {
namespace {

// At the first differing byte both texts stand at the same place of a character (they share the
// prefix). Continuation bytes compare alike in both orders; lead bytes only need EE..EF
// (U+E000..U+FFFF) moved above F0..F4 (beyond U+FFFF).
int utf16Weight(unsigned char byte) {
  if (byte >= 0xF0) return byte - 2;
  if (byte >= 0xEE) return byte + 5;
  return byte;
}

int collate(void*, int sizeA, const void* a, int sizeB, const void* b) {
  return compareUtf16Order(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(sizeA)),
                           std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(sizeB)));
}

}  // namespace

int compareUtf16Order(std::string_view a, std::string_view b) {
  const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (mismatch.first == a.end()) return mismatch.second == b.end() ? 0 : -1;
  if (mismatch.second == b.end()) return 1;
  return utf16Weight(static_cast<unsigned char>(*mismatch.first)) -
         utf16Weight(static_cast<unsigned char>(*mismatch.second));
}

void registerUtf16Collation(sqlite3* db) {
  if (sqlite3_create_collation_v2(db, kUtf16Collation, SQLITE_UTF8, nullptr, collate, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("journal database: cannot register collation: ") + sqlite3_errmsg(db));
  }
}

}  // namespace brivane::store
