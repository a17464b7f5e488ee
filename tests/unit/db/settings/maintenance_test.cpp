/*
 * Checks the daily backup, the modes of the data files and the purge of old trash against a real
 * SQLite file in a temporary folder. Tasks go in through the store, their deletion times through
 * plain SQL, and the results are read from the folder, by SQL and from the backup status. The
 * clock stands at 2026-03-06T07:00:00Z unless a test sets it, so it has to be set before the call
 * whose date matters.
 */
#include "store_fixture.h"

#include <string>
#include <sys/stat.h>

namespace qm {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;

// Gives 0 when stat fails, so a missing file can't match an expected 0600 or 0700. The mask drops
// the file type: 0100600 becomes 0600.
unsigned mode_of(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777u;
}

class MaintenanceTest : public testing::StoreTest {
 protected:
  std::string add_task(const std::string& title) {
    CreateTaskInput input;
    input.title = title;
    input.scheduled_date = "2026-03-06";
    // Each task brings one subtask, and the row counts in the tests rely on that.
    Result<Task> task = db().create_task_with_subtasks(input, {"item"});
    if (!task) ADD_FAILURE() << task.error();
    return task->id;
  }
  void trash(const std::string& id, const std::string& at) {
    // exec binds a single text, which the id takes, so the time is joined into the statement.
    exec(db(), "UPDATE tasks SET deleted_at = '" + at + "' WHERE id = ?1", id);
  }
};

TEST_F(MaintenanceTest, BackupIsNamedByTheLocalCalendarDateNotTheLogicalDay) {
  // 2026-03-05T00:30:00Z is 01:30 in Berlin on the 5th; with rollover 4 the logical day is the 4th.
  clock_.set(Instant{std::chrono::seconds{1772670600}});
  add_task("copied");
  ASSERT_TRUE(db().ensure_ai_api_token().ok());
  ASSERT_TRUE(db().ensure_daily_backup().ok());

  const fs::path backup = tmp_.path() / "data" / "backups" / "quillmere-2026-03-05.db";
  ASSERT_TRUE(fs::exists(backup));
  sqlite3* conn = nullptr;
  ASSERT_EQ(sqlite3_open_v2(backup.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(conn,
                               "SELECT (SELECT title FROM tasks), (SELECT COUNT(*) FROM subtasks), "
                               "(SELECT value FROM settings)",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "copied");
  EXPECT_EQ(sqlite3_column_int(stmt, 1), 1);
  EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)), stored_settings_text());
  sqlite3_finalize(stmt);
  sqlite3_close(conn);

  // The sqlite3 shell reads the copy like the live file.
  EXPECT_EQ(testing::dump_rows(backup), testing::dump_rows(db().db_path()));
  // One INSERT for the task and one for its subtask; without this count two empty dumps would pass
  // as equal.
  EXPECT_EQ(testing::dump_rows(backup).size(), 2u);

  const BackupStatus status = db().get_backup_status();
  EXPECT_TRUE(status.db_ok);
  EXPECT_EQ(status.db_path, (tmp_.path() / "data" / "quillmere.db").string());
  EXPECT_EQ(status.last_backup_at, "2026-03-05");
  EXPECT_EQ(status.backup_count, 1u);
}

TEST_F(MaintenanceTest, UserDataIsReadableByTheUserOnly) {
  add_task("private");
  db().run_startup_maintenance();
  const fs::path data = tmp_.path() / "data";
  EXPECT_EQ(mode_of(data), 0700u);
  EXPECT_EQ(mode_of(data / "backups"), 0700u);
  for (const char* file : {"quillmere.db", "quillmere.db-wal", "quillmere.db-shm"}) {
    EXPECT_EQ(mode_of(data / file), 0600u) << file;
  }
  EXPECT_EQ(mode_of(data / "backups" / "quillmere-2026-03-06.db"), 0600u);
}

// Seen from 2026-03-06, the 29-day item was deleted on 2026-02-05 and stays, while the 31-day one
// was deleted on 2026-02-03 and goes.
TEST_F(MaintenanceTest, PurgesTrashOlderThanThirtyDaysThenBacksUp) {
  const std::string recent = add_task("29 days in the trash");
  const std::string old = add_task("31 days in the trash");
  add_task("active");
  trash(recent, format_rfc3339_utc(clock_.now() - hours{24 * 29}));
  trash(old, format_rfc3339_utc(clock_.now() - hours{24 * 31}));
  exec(db(),
       "INSERT INTO daily_focus_logs (logical_date, focused_sec, updated_at) VALUES ('2026-02-01', 60, 'x')");

  db().run_startup_maintenance();
  EXPECT_EQ(scalar(db(), "SELECT group_concat(title, '|') FROM (SELECT title FROM tasks ORDER BY title)"),
            "29 days in the trash|active");
  // Three tasks made three subtasks, and the purged task took its own along.
  EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM subtasks"), "2");
  // The log is 33 days old and survives, since the age limit applies to trash.
  EXPECT_EQ(scalar(db(), "SELECT focused_sec FROM daily_focus_logs"), "60");
  EXPECT_EQ(db().get_backup_status().backup_count, 1u);

  // A second start on the same day adds nothing.
  db().run_startup_maintenance();
  EXPECT_EQ(db().get_backup_status().backup_count, 1u);
}

}  // namespace
}  // namespace qm
