#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/database.h"
#include "support/clock.h"
#include "support/time.h"

namespace qm::testing {

// A fresh data folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-db-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs SQL on the database file outside the store, as another program would.
inline void run_sql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  std::string text = message != nullptr ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

inline std::int64_t query_int(Database& db, const std::string& sql) {
  auto stmt = db::Statement::prepare(db.conn(), sql);
  EXPECT_TRUE(stmt.ok());
  if (!stmt.ok() || stmt->step() != db::StepResult::Row) return -1;
  auto v = stmt->integer(0);
  return v.ok() ? *v : -1;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.set(*parse_rfc3339("2026-03-02T09:15:00Z"));
    auto opened = Database::open(dir_.path(), clock_, find_time_zone("UTC"));
    ASSERT_TRUE(opened.ok()) << opened.error();
    db_.emplace(std::move(opened).value());
  }

  Database& db() { return *db_; }

  Task create(std::string title, std::string date = "2026-03-02") {
    CreateTaskInput in;
    in.title = std::move(title);
    in.scheduled_date = std::move(date);
    auto t = db().create_task(in);
    EXPECT_TRUE(t.ok()) << t.error();
    return t.ok() ? t.value() : Task{};
  }

  TempDir dir_;
  ManualClock clock_;
  std::optional<Database> db_;
};

}  // namespace qm::testing
