#pragma once

#include "db/database.h"
#include "fuzz_check.h"
#include "support/clock.h"
#include "support/poisonable_mutex.h"
#include "support/time.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// A real store in a fresh folder for the whole run, on a fixed clock in a zone with daylight
// saving, behind the lock the server shares.
class FuzzStore {
 public:
  using Shared = std::shared_ptr<qm::PoisonableMutex<qm::Database>>;

  FuzzStore() : clock_(*qm::parse_rfc3339("2026-03-28T22:30:00Z")) {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "qm-fuzz-XXXXXX").string();
    fuzz_check(::mkdtemp(pattern.data()) != nullptr, "a temp folder can be made");
    folder_ = pattern;
    auto opened = qm::Database::open(folder_, clock_, qm::find_time_zone("Europe/Berlin"));
    fuzz_check(opened.ok(), "the store opens");
    // Nothing here must survive a crash; each input costs a few writes less.
    fuzz_check(opened->conn().exec("PRAGMA synchronous = OFF").ok(), "synchronous off");
    shared_ = std::make_shared<qm::PoisonableMutex<qm::Database>>(std::move(opened).value());
  }
  ~FuzzStore() {
    shared_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  FuzzStore(const FuzzStore&) = delete;
  FuzzStore& operator=(const FuzzStore&) = delete;

  const Shared& shared() const { return shared_; }
  qm::PoisonableMutex<qm::Database>::Guard lock() {
    auto guard = shared_->lock();
    fuzz_check(guard.ok(), "the store's lock is not poisoned");
    return std::move(guard).value();
  }

  // Every row gone, the settings included.
  static void clear(qm::Database& db) {
    run(db, "DELETE FROM subtasks; DELETE FROM tasks; DELETE FROM settings; DELETE FROM daily_focus_logs");
  }

  // Keeps the rows as they are now, and puts them back: each input then starts from the same
  // store, so a saved input replays as it ran.
  static void keep_rows(qm::Database& db) {
    run(db, "ATTACH ':memory:' AS kept");
    for (const char* table : kTables) {
      run(db, "CREATE TABLE kept." + std::string(table) + " AS SELECT * FROM main." + table);
    }
  }
  static void restore_rows(qm::Database& db) {
    clear(db);
    for (const char* table : kTables) {
      run(db, "INSERT INTO main." + std::string(table) + " SELECT * FROM kept." + table);
    }
  }

 private:
  static constexpr const char* kTables[] = {"tasks", "subtasks", "settings", "daily_focus_logs"};
  static void run(qm::Database& db, const std::string& sql) {
    fuzz_check(db.conn().exec(sql.c_str()).ok(), "the fuzz store's own statements run");
  }

  qm::ManualClock clock_;
  std::filesystem::path folder_;
  Shared shared_;
};
