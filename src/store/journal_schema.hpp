#pragma once
#include "store/sqlite_connection.hpp"

namespace brivane::store {

inline constexpr int kJournalSchemaVersion = 1;

// Prepares a fresh connection to the journal file: the UTF-16 key order, the query filter's
// function, the write-ahead log with an fsync on every commit, and the tables with their indexes
// when the file is new. Throws when the file holds a schema this program does not know.
void prepareJournalConnection(SqliteConnection& connection);

}  // namespace brivane::store
