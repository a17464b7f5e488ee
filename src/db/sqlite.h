#pragma once

#include "support/result.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qm::db {

namespace detail {
template <class T>
constexpr bool is_optional = false;
template <class U>
constexpr bool is_optional<std::optional<U>> = true;
template <class T>
constexpr bool is_vector = false;
template <class U>
constexpr bool is_vector<std::vector<U>> = true;
}  // namespace detail

// Prepared statements of one connection kept for reuse: preparing costs more than running most
// of the store's statements. Only the store's own SQL texts come here, so the set stays small.
class StatementCache {
 public:
  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  ~StatementCache();

  // An idle statement prepared from exactly this text, or nullptr.
  sqlite3_stmt* take(std::string_view sql);
  // Keeps a statement that has been reset; finalizes it when the cache is full.
  void give_back(sqlite3_stmt* stmt);

 private:
  static constexpr std::size_t kMaxTexts = 128;
  std::map<std::string, std::vector<sqlite3_stmt*>, std::less<>> idle_;
};

// One SQLite connection, closed when dropped. Every value goes in through bound parameters.
class Connection {
 public:
  Connection() = default;
  explicit Connection(sqlite3* handle) : handle_(handle) {}
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Opens read-write, creating the file, URI names allowed, no SQLite mutex, extended codes.
  static Result<Connection> open(const std::string& path);

  sqlite3* handle() const { return handle_; }
  std::string last_error() const;
  // Runs statements that take no parameters (the schema, transaction words).
  Status exec(const char* sql);
  bool in_transaction() const;
  std::int64_t changes() const;
  // Rows this connection has inserted, changed or deleted since it opened, rolled back or not.
  std::int64_t total_changes() const;
  StatementCache& statements() const { return *statements_; }

 private:
  sqlite3* handle_ = nullptr;
  // Behind a pointer so that statements lent out keep their home when the connection moves.
  std::unique_ptr<StatementCache> statements_ = std::make_unique<StatementCache>();
};

enum class StepResult { Row, Done, Error };

// A prepared statement, taken from its connection's cache and given back (reset) when dropped.
// Column readers refuse a value of the wrong storage type with a
// conversion text ("invalid column type Null at index: 1, name: title").
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  ~Statement();

  static Result<Statement> prepare(const Connection& conn, std::string_view sql);

  // Binds the values to the parameters ?1, ?2, ... in order. A std::optional without a value
  // and nullptr bind NULL; a bool binds 0 or 1; a std::vector binds its elements one after
  // the other.
  template <class... Args>
  Statement& bind_all(const Args&... args) {
    [[maybe_unused]] int index = 1;
    (bind_value(index, args), ...);
    return *this;
  }

  StepResult step();
  std::string error() const;  // after a failed step
  void reset();

  Result<std::string> text(int column) const;  // columns count from 0
  Result<std::optional<std::string>> optional_text(int column) const;
  Result<std::int64_t> integer(int column) const;
  Result<std::optional<std::int64_t>> optional_integer(int column) const;
  // The same texts without a copy: valid until the next step or reset.
  Result<std::string_view> text_view(int column) const;
  Result<std::optional<std::string_view>> optional_text_view(int column) const;

 private:
  Statement(sqlite3* db, StatementCache* home, sqlite3_stmt* stmt) : db_(db), home_(home), stmt_(stmt) {}
  std::string type_error(int column) const;
  std::string_view text_at(int column) const;  // of a column known to hold text

  template <class T>
  void bind_value(int& index, const T& value) {
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
      bind_null(index++);
    } else if constexpr (std::is_same_v<T, bool>) {
      bind_integer(index++, value ? 1 : 0);
    } else if constexpr (std::is_integral_v<T>) {
      bind_integer(index++, static_cast<std::int64_t>(value));
    } else if constexpr (detail::is_optional<T>) {
      if (value)
        bind_value(index, *value);
      else
        bind_null(index++);
    } else if constexpr (detail::is_vector<T>) {
      for (const auto& item : value) bind_value(index, item);
    } else {
      bind_text(index++, std::string_view(value));
    }
  }
  void bind_integer(int index, std::int64_t value);
  void bind_text(int index, std::string_view value);
  void bind_null(int index);

  sqlite3* db_;
  StatementCache* home_;
  sqlite3_stmt* stmt_;
};

// Reads the columns of one row in order; the first value that does not fit is kept as the
// error and the later reads do nothing.
class RowReader {
 public:
  explicit RowReader(const Statement& row) : row_(row) {}
  void text(std::string& out) { take(row_.text(next_++), out); }
  void optional_text(std::optional<std::string>& out) { take(row_.optional_text(next_++), out); }
  void text(std::string_view& out) { take(row_.text_view(next_++), out); }
  void optional_text(std::optional<std::string_view>& out) { take(row_.optional_text_view(next_++), out); }
  void integer(std::int64_t& out) { take(row_.integer(next_++), out); }
  void optional_integer(std::optional<std::int64_t>& out) { take(row_.optional_integer(next_++), out); }
  void flag(bool& out) {  // 0 is false, any other value true
    std::int64_t v = 0;
    integer(v);
    out = v != 0;
  }
  const std::optional<std::string>& error() const { return error_; }

 private:
  template <class T>
  void take(Result<T> value, T& out) {
    if (error_) return;
    if (!value)
      error_ = value.error();
    else
      out = std::move(value).value();
  }
  const Statement& row_;
  int next_ = 0;
  std::optional<std::string> error_;
};

// "{context}: {error}"
inline Error with_context(std::string_view context, const std::string& error) {
  return err(std::string(context) + ": " + error);
}

// Steps through the rows of a bound statement, calling `take()` on each. A failing step reads
// "{query_context}: …" before the first row (the query failing to start) and "{row_context}: …"
// after it; a failing take reads "{row_context}: …".
template <class Take>
Status each_row(Statement& stmt, std::string_view query_context, std::string_view row_context, Take take) {
  for (bool first = true;; first = false) {
    const StepResult step = stmt.step();
    if (step == StepResult::Done) return ok_status();
    if (step == StepResult::Error) return with_context(first ? query_context : row_context, stmt.error());
    if (Status taken = take(); !taken) return with_context(row_context, taken.error());
  }
}

// Runs one statement to completion (no rows expected), or gives SQLite's message.
Status run(Statement& stmt);

// Prepares, binds and runs one statement that returns no rows; the error is SQLite's message.
template <class... Args>
Status execute(const Connection& conn, std::string_view sql, const Args&... args) {
  auto stmt = Statement::prepare(conn, sql);
  if (!stmt) return err(stmt.error());
  stmt->bind_all(args...);
  return run(*stmt);
}

// "query returned no rows": the text of a lookup that found nothing.
inline constexpr const char* kNoRows = "query returned no rows";

}  // namespace qm::db
