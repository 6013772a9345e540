#pragma once
// A thin owner of one SQLite connection and its prepared statements. Values always go through
// bound parameters. Not thread-safe by itself: JournalDatabase serialises every use.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace brivane::store {

class SqliteConnection;

// A prepared statement borrowed from the connection's cache; reset and unbound when it goes.
class Statement {
 public:
  Statement(SqliteConnection& connection, sqlite3_stmt* statement) : connection_(connection), statement_(statement) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters count from 1, as in SQL.
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t value);
  Statement& bindOptional(int index, const std::optional<std::string>& text);  // none binds NULL
  Statement& bindBlob(int index, std::string_view bytes);

  // Runs to the next row: true when there is one.
  bool step();
  // Runs a statement that returns no rows.
  void run();

  bool isNull(int column) const;
  std::int64_t integer(int column) const;
  std::string_view text(int column) const;  // valid until the next step
  std::string blob(int column) const;

 private:
  SqliteConnection& connection_;
  sqlite3_stmt* statement_;
};

class SqliteConnection {
 public:
  // Opens or creates the file; the folder must exist.
  explicit SqliteConnection(const std::filesystem::path& file);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  void exec(const char* sql);
  Statement prepare(const std::string& sql);
  sqlite3* handle() const { return db_; }

  // Throws with the connection's last error text when code is not a success code.
  void check(int code, std::string_view doing) const;

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// One transaction, COMMIT by commit(), ROLLBACK when left without commit (an exception on the
// way). A write transaction takes the write lock at BEGIN (IMMEDIATE), so that it never fails
// half-way on a lock; a read transaction gives several reads one snapshot.
class Transaction {
 public:
  enum class Kind { Read, Write };
  explicit Transaction(SqliteConnection& connection, Kind kind = Kind::Write);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  SqliteConnection& connection_;
  bool done_ = false;
};

}  // namespace brivane::store
