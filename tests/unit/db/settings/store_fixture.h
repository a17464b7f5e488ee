#pragma once

#include "db/database.h"
#include "db/sqlite.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qm::testing {

// The rows of the task tables as the sqlite3 shell dumps them, sorted (row order follows
// insertion, which an import does not keep).
inline std::vector<std::string> dump_rows(const std::filesystem::path& db_file) {
  const std::string command = "sqlite3 '" + db_file.string() + "' '.dump tasks subtasks'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::vector<std::string> rows;
  if (!pipe) return rows;
  std::array<char, 4096> buffer{};
  std::string all;
  while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) all += buffer.data();
  std::istringstream lines(all);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("INSERT INTO")) rows.push_back(line);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// A real database file in a fresh folder, with a clock the test sets.
class StoreTest : public ::testing::Test {
 protected:
  StoreTest() : db_(open_at(tmp_.path() / "data")) {}

  Database open_at(const std::filesystem::path& dir) {
    Result<Database> opened = Database::open(dir, clock_, find_time_zone("Europe/Berlin"));
    if (!opened) ADD_FAILURE() << opened.error();
    return std::move(opened).value();
  }

  Database& db() { return db_; }

  // Runs one statement with one text bound as ?1 (or none).
  void exec(Database& on, const std::string& sql, const std::optional<std::string>& text = std::nullopt) {
    auto stmt = db::Statement::prepare(on.conn(), sql);
    ASSERT_TRUE(stmt.ok()) << stmt.error();
    stmt->bind_all(text);
    ASSERT_TRUE(db::run(*stmt).ok()) << on.conn().last_error();
  }

  // The first column of the first row as text; nullopt for no row or NULL.
  std::optional<std::string> scalar(Database& on, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::optional<std::string> value;
    if (sqlite3_prepare_v2(on.conn().handle(), sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return value;
  }

  std::optional<std::string> stored_settings_text() {
    return scalar(db_, "SELECT value FROM settings WHERE key = 'app_settings'");
  }

  TempDir tmp_;
  ManualClock clock_{Instant{std::chrono::seconds{1772780400}}};  // 2026-03-06T07:00:00Z
  Database db_;
};

}  // namespace qm::testing
