/*
 * Wraps one SQLite handle with a cache of prepared statements keyed by their SQL text, and hands
 * each one out as a Statement whose destructor resets and unbinds it, so the next prepare of the
 * same text reuses it. Every failing SQLite call goes through check or exec and becomes a
 * std::runtime_error carrying SQLite's error text. Transaction brackets a group of statements with
 * BEGIN and COMMIT, and its destructor rolls back when commit was never reached. The connection
 * finalizes the cached statements before it closes.
 */
#include "store/sqlite_connection.hpp"

#include <sqlite3.h>

#include <stdexcept>

namespace brivane::store {

Statement::~Statement() {
  // The statement is not finalized here: the connection's cache owns it until the connection
  // closes.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed text may end right after the call;
  // the size counts bytes.
  connection_.check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
                    "binding a text");
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  connection_.check(sqlite3_bind_int64(statement_, index, value), "binding an integer");
  return *this;
}

Statement& Statement::bindOptional(int index, const std::optional<std::string>& text) {
  if (text) return bind(index, std::string_view(*text));
  connection_.check(sqlite3_bind_null(statement_, index), "binding NULL");
  return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
  // A zero-length blob, not NULL, for empty pictures.
  connection_.check(bytes.empty() ? sqlite3_bind_zeroblob(statement_, index, 0)
                                  : sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT),
                    "binding a blob");
  return *this;
}

bool Statement::step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // Any other code throws through check, with the statement's SQL as what was being done.
  connection_.check(code, sqlite3_sql(statement_));
  return false;
}

void Statement::run() {
  // Steps until SQLITE_DONE and drops any rows the statement returns.
  while (step()) {
  }
}

// Column indexes count from 0, unlike parameter indexes.
bool Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string_view Statement::text(int column) const {
  // The text pointer is taken before the byte count so that the count measures that same UTF-8
  // form; a NULL column gives a null pointer and so an empty view.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  return bytes ? std::string_view(bytes, static_cast<std::size_t>(size)) : std::string_view();
}

std::string Statement::blob(int column) const {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  // The bytes are copied, so the result outlives the next step; NULL and empty blobs both give an
  // empty string.
  return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
  // NOMUTEX opens the connection without SQLite's own locking, which leaves serialisation to the
  // caller.
  const int code = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
  if (code != SQLITE_OK) {
    // The handle can be set even when opening fails, so its message is preferred and it is closed
    // before throwing.
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    sqlite3_close_v2(db_);
    throw std::runtime_error("cannot open " + file.string() + ": " + message);
  }
  sqlite3_extended_result_codes(db_, 1);
}

SqliteConnection::~SqliteConnection() {
  // Every cached statement is finalized first, so that sqlite3_close_v2 can release the connection
  // at once instead of deferring.
  for (const auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close_v2(db_);
}

void SqliteConnection::check(int code, std::string_view doing) const {
  if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return;
  // The text comes from sqlite3_errmsg, so check must run right after the failing call, before
  // another call on the connection replaces it.
  throw std::runtime_error("journal database: " + std::string(doing) + ": " + sqlite3_errmsg(db_));
}

void SqliteConnection::exec(const char* sql) {
  char* error = nullptr;
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    // The message is copied before sqlite3_free releases SQLite's error string.
    const std::string message = error ? error : sqlite3_errstr(code);
    sqlite3_free(error);
    throw std::runtime_error("journal database: " + std::string(sql) + ": " + message);
  }
}

Statement SqliteConnection::prepare(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found == statements_.end()) {
    sqlite3_stmt* statement = nullptr;
    // The length passed includes the terminating NUL; SQLITE_PREPARE_PERSISTENT marks the
    // statement as one that will be kept and reused.
    check(sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size() + 1), SQLITE_PREPARE_PERSISTENT, &statement,
                             nullptr),
          "preparing " + sql);
    found = statements_.emplace(sql, statement).first;
  }
  // Each SQL text has one cached statement, so two Statement objects for the same text that are
  // alive together share it.
  return Statement(*this, found->second);
}

Transaction::Transaction(SqliteConnection& connection, Kind kind) : connection_(connection) {
  // If BEGIN throws, no Transaction object exists, so no ROLLBACK is attempted.
  connection_.exec(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
  // The result is ignored and nothing throws, because this can run while an exception unwinds.
  if (!done_) sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  connection_.exec("COMMIT");
  // done_ is set only after COMMIT succeeds; a failed COMMIT throws and the destructor still rolls
  // back.
  done_ = true;
}

}  // namespace brivane::store
