/*
 * Wraps an SQLite handle and its prepared statements in owning types, with a cache that saves
 * recompiling repeated SQL. Preparing first asks the connection's cache for an idle statement of
 * the same text; destroying a Statement resets it and hands it back. Column readers check the
 * stored type and return an error instead of letting SQLite convert. Statements point at both
 * handle and cache, so they must be gone before their connection is destroyed or assigned over.
 */
#include "db/sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace qm::db {

// Finalizes idle statements only; one that is lent out is in no list and belongs to its Statement.
StatementCache::~StatementCache() {
  for (auto& [sql, statements] : idle_) {
    for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
  }
}

// Removes the statement from the idle list, so two live Statements with the same text never share
// a cursor: the second finds nothing and compiles its own.
sqlite3_stmt* StatementCache::take(std::string_view sql) {
  auto found = idle_.find(sql);
  if (found == idle_.end() || found->second.empty()) return nullptr;
  sqlite3_stmt* stmt = found->second.back();
  found->second.pop_back();
  return stmt;
}

void StatementCache::give_back(sqlite3_stmt* stmt) {
  std::string_view sql = sqlite3_sql(stmt);
  auto found = idle_.find(sql);
  if (found == idle_.end()) {
    // The limit counts distinct texts, not statements. Once it is reached a new text is finalized,
    // while known texts are still kept.
    if (idle_.size() >= kMaxTexts) {
      sqlite3_finalize(stmt);
      return;
    }
    // The key is a copy because `sql` points into memory owned by the statement.
    found = idle_.emplace(std::string(sql), std::vector<sqlite3_stmt*>()).first;
  }
  found->second.push_back(stmt);
}

// The cache object keeps its address in the move, so the pointers held by live Statements stay
// valid. The source gets an empty cache in place of a null pointer.
Connection::Connection(Connection&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), statements_(std::move(other.statements_)) {
  other.statements_ = std::make_unique<StatementCache>();
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    statements_.reset();  // its statements belong to the handle closed next
    if (handle_ != nullptr) sqlite3_close_v2(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    statements_ = std::exchange(other.statements_, std::make_unique<StatementCache>());
  }
  return *this;
}

Connection::~Connection() {
  statements_.reset();
  if (handle_ != nullptr) sqlite3_close_v2(handle_);
}

Result<Connection> Connection::open(const std::string& path) {
  sqlite3* handle = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  // Takes ownership before the result is checked: SQLite can hand back a handle even when opening
  // fails, and the destructor then closes it.
  Connection conn(handle);
  if (rc != SQLITE_OK) {
    return err(handle != nullptr ? std::string(sqlite3_errmsg(handle)) : std::string(sqlite3_errstr(rc)));
  }
  sqlite3_extended_result_codes(handle, 1);
  return conn;
}

std::string Connection::last_error() const { return sqlite3_errmsg(handle_); }

Status Connection::exec(const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(handle_, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return ok_status();
  // Copied before the message is freed; without a message the text comes from the result code.
  std::string text = message != nullptr ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return err(text);
}

// SQLite leaves autocommit mode for as long as an explicit transaction is open.
bool Connection::in_transaction() const { return sqlite3_get_autocommit(handle_) == 0; }

std::int64_t Connection::changes() const { return sqlite3_changes64(handle_); }

std::int64_t Connection::total_changes() const { return sqlite3_total_changes64(handle_); }

// Nulling the source's pointer keeps its destructor from returning the same statement twice.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), home_(other.home_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement::~Statement() {
  if (stmt_ == nullptr) return;
  if (home_ == nullptr) {
    sqlite3_finalize(stmt_);
    return;
  }
  // Resetting before the return ends any unfinished read and drops old parameters, so the next
  // user starts fresh.
  reset();
  home_->give_back(stmt_);
}

Result<Statement> Statement::prepare(const Connection& conn, std::string_view sql) {
  StatementCache& cache = conn.statements();
  if (sqlite3_stmt* kept = cache.take(sql)) return Statement(conn.handle(), &cache, kept);
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(conn.handle(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    if (stmt != nullptr) sqlite3_finalize(stmt);
    return err(conn.last_error());
  }
  // Kept only when the statement is the whole text: the cache finds it again by that text.
  bool whole = stmt != nullptr && std::string_view(sqlite3_sql(stmt)) == sql;
  return Statement(conn.handle(), whole ? &cache : nullptr, stmt);
}

void Statement::bind_integer(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

void Statement::bind_text(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end before the statement is
  // stepped.
  sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bind_null(int index) { sqlite3_bind_null(stmt_, index); }

StepResult Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return StepResult::Row;
  if (rc == SQLITE_DONE) return StepResult::Done;
  return StepResult::Error;
}

// The message belongs to the connection's latest failed call, so read it before using the
// connection again.
std::string Statement::error() const { return sqlite3_errmsg(db_); }

void Statement::reset() {
  sqlite3_reset(stmt_);
  // A reset alone would keep the bound values; clearing turns them to NULL.
  sqlite3_clear_bindings(stmt_);
}

std::string Statement::type_error(int column) const {
  // Indexed by SQLite's type codes, which run from 1 to 5; slot 0 is filler. Reading an integer
  // column `n` as text gives "invalid column type Integer at index: 0, name: n".
  static constexpr const char* kTypes[] = {"", "Integer", "Real", "Text", "Blob", "Null"};
  int type = sqlite3_column_type(stmt_, column);
  const char* name = sqlite3_column_name(stmt_, column);
  return std::string("invalid column type ") + kTypes[type] + " at index: " + std::to_string(column) +
         ", name: " + (name != nullptr ? name : "");
}

// Returns a copy that outlives the row; the view readers' results end with the next step or reset.
Result<std::string> Statement::text(int column) const {
  auto value = text_view(column);
  if (!value) return std::move(value).take_error();
  return std::string(value.value());
}

Result<std::optional<std::string>> Statement::optional_text(int column) const {
  auto value = optional_text_view(column);
  if (!value) return std::move(value).take_error();
  if (!value.value()) return std::optional<std::string>();
  return std::optional<std::string>(std::in_place, *value.value());
}

// Each reader asks for the column's type once: the calls cost more than the reading.
Result<std::string_view> Statement::text_view(int column) const {
  if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return err(type_error(column));
  return text_at(column);
}

Result<std::optional<std::string_view>> Statement::optional_text_view(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  // NULL is a valid empty value here; only another type is an error.
  if (type == SQLITE_NULL) return std::optional<std::string_view>();
  if (type != SQLITE_TEXT) return err(type_error(column));
  return std::optional<std::string_view>(text_at(column));
}

std::string_view Statement::text_at(int column) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // The byte count is asked for after the text pointer and keeps embedded zero bytes in the view.
  return std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

Result<std::int64_t> Statement::integer(int column) const {
  // Nothing is coerced: a column holding the text "42" is an error, not 42.
  if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) return err(type_error(column));
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

Result<std::optional<std::int64_t>> Statement::optional_integer(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  if (type == SQLITE_NULL) return std::optional<std::int64_t>();
  if (type != SQLITE_INTEGER) return err(type_error(column));
  return std::optional<std::int64_t>(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column)));
}

// Steps once; a returned row counts as success and further rows are not fetched.
Status run(Statement& stmt) {
  if (stmt.step() == StepResult::Error) return err(stmt.error());
  return ok_status();
}

}  // namespace qm::db
