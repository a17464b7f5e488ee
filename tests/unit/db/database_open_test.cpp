/*
 * Opens databases in new, older and damaged data folders and checks the resulting files,
 * permissions, table columns and error texts. Older files are first written with raw SQL, then
 * `Database::open` upgrades them, and the rows are read back through the normal methods. Expected
 * errors name the step that failed before giving its cause.
 */
#include "db_fixture.h"

#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace qm {
namespace {

using testing::run_sql;
using testing::TempDir;

// SQLite returns one row per column in table order, with the name at index 1. The order matters
// because the tests compare the last columns by position.
std::vector<std::string> task_columns(Database& db) {
  std::vector<std::string> names;
  auto stmt = db::Statement::prepare(db.conn(), "PRAGMA table_info(tasks)");
  EXPECT_TRUE(stmt.ok());
  while (stmt->step() == db::StepResult::Row) names.push_back(*stmt->text(1));
  return names;
}

// The tasks table as the first released version wrote it.
constexpr const char* kOldSchema = R"sql(
CREATE TABLE tasks (
  id TEXT PRIMARY KEY, title TEXT NOT NULL, priority TEXT NOT NULL DEFAULT 'P2', estimated_min INTEGER,
  due_at TEXT, scheduled_date TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'pending',
  is_focused INTEGER NOT NULL DEFAULT 0, focus_started_at TEXT, actual_sec INTEGER NOT NULL DEFAULT 0,
  manual_order INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
  completed_at TEXT, deleted_at TEXT, legacy_flag INTEGER);
INSERT INTO tasks (id, title, priority, estimated_min, due_at, scheduled_date, status, is_focused, actual_sec,
                   manual_order, created_at, updated_at, legacy_flag)
VALUES ('t1', '写周报', 'P1', 30, '2026-01-05T18:00:00+08:00', '2026-01-05', 'pending', 1, 120, 0,
        '2026-01-05T01:00:00+00:00', '2026-01-05T01:00:00+00:00', 7),
       ('t2', 'Old done', 'P3', NULL, NULL, '2026-01-04', 'completed', 0, 0, 1,
        '2026-01-04T01:00:00+00:00', '2026-01-04T02:00:00+00:00', NULL);
)sql";

TEST(DatabaseOpen, NewFolderGetsFilesSchemaAndRecurrenceLast) {
  TempDir dir;
  auto data = dir.path() / "nested" / "app";
  auto db = Database::open(data);
  ASSERT_TRUE(db.ok()) << db.error();
  EXPECT_TRUE(std::filesystem::exists(data / "quillmere.db"));
  EXPECT_TRUE(std::filesystem::is_directory(data / "backups"));
  EXPECT_EQ(db->db_path(), data / "quillmere.db");
  auto cols = task_columns(*db);
  ASSERT_EQ(cols.size(), 25u);
  // An upgraded table ends with the same column, so new and older files agree on its place.
  EXPECT_EQ(cols.back(), "recurrence");
  // The word `struct` is needed because a function of the same name hides the type.
  struct stat st {};
  ASSERT_EQ(stat((data / "quillmere.db").c_str(), &st), 0);
  // The mask drops the file type bits and leaves only the permissions: read and write for the
  // owner.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Both settings belong to the connection and not to the file, so they are read through the
  // opened database.
  EXPECT_EQ(testing::query_int(*db, "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(testing::query_int(*db, "PRAGMA busy_timeout"), 5000);

  // Opening again changes nothing.
  auto again = Database::open(data);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(task_columns(*again), cols);
}

TEST(DatabaseOpen, AnExistingWiderDataFolderIsMadePrivate) {
  TempDir dir;
  auto data = dir.path() / "app";
  std::filesystem::create_directories(data / "backups");
  // The mode is set explicitly because the umask decides what `create_directories` grants.
  for (const auto& folder : {data, data / "backups"}) ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  ASSERT_TRUE(Database::open(data).ok());
  for (const auto& folder : {data, data / "backups"}) {
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
}

TEST(DatabaseOpen, UpgradesAnOlderTableInPlaceKeepingEveryRow) {
  TempDir dir;
  run_sql(dir.path() / "quillmere.db", kOldSchema);
  auto db = Database::open(dir.path());
  ASSERT_TRUE(db.ok()) << db.error();
  auto cols = task_columns(*db);
  EXPECT_EQ(cols.size(), 26u);  // the extra legacy column stays
  // The old table has 16 columns and the upgrade adds 10, which makes 26. SQLite appends an added
  // column at the end, so the last ten names show the order in which they were added.
  std::vector<std::string> added(cols.end() - 10, cols.end());
  EXPECT_EQ(added, (std::vector<std::string>{"start_at", "notes", "focus_state", "attention_message",
                                             "source_app", "source_bundle_id", "source_window_title",
                                             "source_pid", "source_cwd", "recurrence"}));
  auto t1 = db->get_task_by_id("t1");
  ASSERT_TRUE(t1.ok()) << t1.error();
  EXPECT_EQ(t1->title, "写周报");
  EXPECT_EQ(t1->priority, "P1");
  EXPECT_EQ(t1->estimated_min, 30);
  // The text keeps its +08:00 offset, so the upgrade does not rewrite stored times to UTC.
  EXPECT_EQ(t1->due_at, "2026-01-05T18:00:00+08:00");
  EXPECT_TRUE(t1->is_focused);
  EXPECT_EQ(t1->actual_sec, 120);
  // Rows from before the column existed take this value, whether focused or not.
  EXPECT_EQ(t1->focus_state, "focusing");
  EXPECT_FALSE(t1->source_pid.has_value());
  EXPECT_FALSE(t1->notes.has_value());
  auto all = db->list_tasks_filtered(TaskFilter{});
  ASSERT_TRUE(all.ok()) << all.error();
  EXPECT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[1].status, "completed");
}

TEST(DatabaseOpen, ACaseVariantColumnFailsTheUpgrade) {
  TempDir dir;
  run_sql(
      dir.path() / "quillmere.db",
      "CREATE TABLE tasks (id TEXT PRIMARY KEY, title TEXT NOT NULL, priority TEXT NOT NULL DEFAULT 'P2', "
      "estimated_min INTEGER, start_at TEXT, due_at TEXT, Notes TEXT, scheduled_date TEXT NOT NULL, "
      "status TEXT NOT NULL DEFAULT 'pending', is_focused INTEGER NOT NULL DEFAULT 0, focus_started_at TEXT, "
      "actual_sec INTEGER NOT NULL DEFAULT 0, manual_order INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT "
      "NULL, "
      "updated_at TEXT NOT NULL, completed_at TEXT, deleted_at TEXT)");
  auto db = Database::open(dir.path());
  ASSERT_FALSE(db.ok());
  // SQLite ignores case in column names, so `Notes` already occupies the name and adding `notes`
  // fails. `start_at` is present in this table, which makes `notes` the first column to be added.
  EXPECT_EQ(db.error(), "migrate notes: duplicate column name: notes");
}

TEST(DatabaseOpen, ReportsEachStepWithItsContext) {
  TempDir dir;
  std::filesystem::path file = dir.path() / "plain-file";
  { std::ofstream(file) << "x"; }
  // A regular file stands where a parent folder is needed, so the folder cannot be created.
  auto under_file = Database::open(file / "app");
  ASSERT_FALSE(under_file.ok());
  // Searching backwards from position 0 can match only at the start, so this compares the prefix
  // and leaves the system's own wording open.
  EXPECT_EQ(under_file.error().rfind("create app data dir: ", 0), 0u) << under_file.error();

  { std::ofstream(dir.path() / "quillmere.db") << std::string(4096, 'z'); }
  auto not_sqlite = Database::open(dir.path());
  ASSERT_FALSE(not_sqlite.ok());
  // SQLite reads the file header only when the first statement needs it, so the bad content shows
  // up while the schema is set up and not on opening.
  EXPECT_EQ(not_sqlite.error(), "init schema: file is not a database");
}

TEST(DatabaseOpen, NullFocusStateReadsAsFocusingAndDeletesCascade) {
  TempDir dir;
  run_sql(dir.path() / "quillmere.db", kOldSchema);
  auto db = Database::open(dir.path());
  ASSERT_TRUE(db.ok());
  // Only a file written outside the program can hold a NULL here: rebuild the column without NOT NULL.
  ASSERT_TRUE(db->conn().exec("ALTER TABLE tasks RENAME COLUMN focus_state TO fs_old").ok());
  // The renamed column keeps the old values, and the new one holds NULL in every existing row.
  ASSERT_TRUE(db->conn().exec("ALTER TABLE tasks ADD COLUMN focus_state TEXT").ok());
  auto t = db->get_task_by_id("t2");
  ASSERT_TRUE(t.ok()) << t.error();
  EXPECT_EQ(t->focus_state, "focusing");

  ASSERT_TRUE(db->add_subtask("t1", "a").ok());
  // Raw SQL bypasses the store's methods, so only the foreign key can remove the subtask. That
  // works because foreign keys are switched on for this connection.
  ASSERT_TRUE(db->conn().exec("DELETE FROM tasks WHERE id = 't1'").ok());
  EXPECT_EQ(testing::query_int(*db, "SELECT COUNT(*) FROM subtasks"), 0);
}

}  // namespace
}  // namespace qm
