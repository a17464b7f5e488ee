/*
 * Gives store tests a database in a temporary directory, a clock moved by hand and helpers that
 * read or change stored rows. StoreTest opens the store in UTC before each test, with the clock at
 * 09:15 on 2 March 2026, the instant many expected values start from. A test wanting another zone
 * calls open_in before it sets the time, since that reopens the same directory and puts the clock
 * back to that instant.
 */
#pragma once

#include "db/database.h"
#include "support/clock.h"
#include "support/time.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qm::testing {

// Runs SQL on the database file outside the store, as another program would.
inline void run_sql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  // The message is copied before SQLite's buffer is freed, and the handle is closed before the
  // last assertion, because a failed ASSERT returns at once and would leave it open.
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

// A local wall-clock reading ("2026-03-07 22:00[:ss[.fff]]") in a zone, as an instant.
inline Instant local_instant(TimeZone zone, const std::string& text) {
  auto date = parse_date(text.substr(0, 10));
  int h = std::stoi(text.substr(11, 2));
  int m = std::stoi(text.substr(14, 2));
  double s = text.size() > 16 ? std::stod(text.substr(17)) : 0.0;
  auto whole = static_cast<int>(s);
  auto t = from_local(local_at(*date, h, m, whole), zone);
  EXPECT_TRUE(t.has_value()) << text;
  // Adding 0.5 rounds to the nearest nanosecond; a bare cast would cut a product just below a
  // whole number one nanosecond short.
  return *t + std::chrono::nanoseconds{static_cast<long long>((s - whole) * 1e9 + 0.5)};
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { open_in("UTC"); }

  // Reopens the store with its local days counted in another zone.
  void open_in(const std::string& zone_name) {
    zone_ = find_time_zone(zone_name);
    ASSERT_NE(zone_, nullptr) << zone_name;
    // Closes the old store before another is opened on the same directory.
    db_.reset();
    clock_.set(*parse_rfc3339("2026-03-02T09:15:00Z"));
    auto opened = Database::open(dir_.path(), clock_, zone_);
    ASSERT_TRUE(opened.ok()) << opened.error();
    db_.emplace(std::move(opened).value());
  }

  void set_local_now(const std::string& text) { clock_.set(local_instant(zone_, text)); }

  // Stores a settings document as another version of the program might have left it.
  void store_raw_settings(const std::string& document) {
    auto stmt = db::Statement::prepare(
        db().conn(), "INSERT OR REPLACE INTO settings (key, value) VALUES ('app_settings', ?1)");
    ASSERT_TRUE(stmt.ok());
    stmt->bind_all(document);
    ASSERT_TRUE(db::run(*stmt).ok());
  }
  // The eight required keys, then `extra`.
  static std::string settings_with(const std::string& extra, int rollover_hour = 4) {
    // The hour goes in unchecked, so a test can store 9 or -3.
    return R"({"opacity":0.92,"dailyCapacityMin":480,"rolloverHour":)" + std::to_string(rollover_hour) +
           R"(,"sortMode":"smart","showCapsuleTimer":false,"soundEnabled":true,"autostartEnabled":false,"windowMode":"panel")" +
           (extra.empty() ? std::string() : "," + extra) + "}";
  }

  std::int64_t booked(const std::string& date) { return db().get_daily_focused_sec(date); }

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
  TimeZone zone_ = nullptr;
  // Declared last so that it is destroyed first, while the directory and clock it was opened with
  // still exist.
  std::optional<Database> db_;
};

}  // namespace qm::testing
