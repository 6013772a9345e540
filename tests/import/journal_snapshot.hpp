#pragma once
// Every row of every table of a journal file, as text: two snapshots are equal when the import
// between them changed nothing at all (pictures included).
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/journal_schema.hpp"
#include "store/sqlite_connection.hpp"

namespace brivane::testing {

// The rows of a query, each column's bytes after a "|".
inline std::vector<std::string> queryRows(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
  }
  std::vector<std::string> rows;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, i));
      row += "|" + std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, i)));
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  return rows;
}

inline std::vector<std::string> journalSnapshot(const std::filesystem::path& file) {
  // A connection as the store opens one: the schema's collations and functions are known to it.
  store::SqliteConnection connection(file);
  store::prepareJournalConnection(connection);
  std::vector<std::string> snapshot;
  for (const std::string& row : queryRows(connection.handle(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    const std::string table = row.substr(1);
    snapshot.push_back("table " + table);
    // Every row of the table, in an order of their own (tables differ in their columns).
    std::vector<std::string> rows = queryRows(connection.handle(), "SELECT * FROM \"" + table + "\"");
    std::sort(rows.begin(), rows.end());
    snapshot.insert(snapshot.end(), rows.begin(), rows.end());
  }
  return snapshot;
}

}  // namespace brivane::testing
