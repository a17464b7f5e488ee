/*
 * Opens the SQLite store in a data folder and brings its tables up to the present layout. The
 * steps depend on each other: the folders come first, then the database file with its restricted
 * mode, then the connection, the schema and last the columns an older file lacks. Every open runs
 * the whole sequence, so each step has to be harmless on a database that is already up to date. An
 * error in a folder, connection or schema step is returned with a note of where it arose, and no
 * Database comes out.
 */
#include "db/database.h"

#include "db/transaction.h"
#include "support/private_files.h"

#include <system_error>

namespace qm {

namespace {

// Runs on every open, hence IF NOT EXISTS throughout. Foreign key enforcement is a per-connection
// setting in SQLite, and the cascade from tasks to subtasks depends on it. CREATE TABLE leaves an
// existing table untouched, so a new tasks column also needs a row in kUpgradeColumns. An index on
// such a column cannot stand here, because on an older file this script runs before the column is
// added.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
PRAGMA busy_timeout = 5000;
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS tasks (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  priority TEXT NOT NULL DEFAULT 'P2',
  estimated_min INTEGER,
  start_at TEXT,
  due_at TEXT,
  notes TEXT,
  scheduled_date TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  is_focused INTEGER NOT NULL DEFAULT 0,
  focus_started_at TEXT,
  focus_state TEXT NOT NULL DEFAULT 'focusing',
  attention_message TEXT,
  source_app TEXT,
  source_bundle_id TEXT,
  source_window_title TEXT,
  source_pid INTEGER,
  source_cwd TEXT,
  actual_sec INTEGER NOT NULL DEFAULT 0,
  manual_order INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  completed_at TEXT,
  deleted_at TEXT
);
CREATE INDEX IF NOT EXISTS idx_tasks_scheduled_date ON tasks(scheduled_date);
CREATE INDEX IF NOT EXISTS idx_tasks_status ON tasks(status);
CREATE INDEX IF NOT EXISTS idx_tasks_status_scheduled_date ON tasks(status, scheduled_date);
CREATE INDEX IF NOT EXISTS idx_tasks_live_manual_order ON tasks(manual_order) WHERE deleted_at IS NULL;
CREATE TABLE IF NOT EXISTS subtasks (
  id TEXT PRIMARY KEY,
  task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  completed INTEGER NOT NULL DEFAULT 0,
  sort_order INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_subtasks_task_id ON subtasks(task_id);
CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS daily_focus_logs (
  logical_date TEXT PRIMARY KEY,
  focused_sec INTEGER NOT NULL DEFAULT 0,
  updated_at TEXT NOT NULL
);
)sql";

// Columns that files of earlier versions may lack, in the order they are added.
struct UpgradeColumn {
  const char* name;
  const char* sql_type;
};
// recurrence appears only here and not in CREATE TABLE, so new databases get it through this list
// as well. A NOT NULL column needs a default, as focus_state has, or SQLite refuses to add it.
constexpr UpgradeColumn kUpgradeColumns[] = {
    {"start_at", "TEXT"},
    {"notes", "TEXT"},
    {"focus_state", "TEXT NOT NULL DEFAULT 'focusing'"},
    {"attention_message", "TEXT"},
    {"source_app", "TEXT"},
    {"source_bundle_id", "TEXT"},
    {"source_window_title", "TEXT"},
    {"source_pid", "INTEGER"},
    {"source_cwd", "TEXT"},
    {"recurrence", "TEXT"},
};

// The database holds the user's data: readable by the user only, WAL companions included (SQLite
// gives them the main file's mode).
void make_private_database_file(const std::filesystem::path& file) {
  std::error_code ec;
  // Results are ignored, so a mode that cannot be set does not keep the database from opening. A
  // newly created empty file is fine, since SQLite takes it as a new database.
  if (std::filesystem::exists(file, ec))
    (void)restrict_to_user(file);
  else
    (void)create_private_file(file);
}

}  // namespace

// Only stores its arguments; open() prepares the folders and the schema. The clock is kept as a
// pointer, so it must outlive this object and any it is moved into.
Database::Database(std::filesystem::path db_path, std::filesystem::path backup_dir, db::Connection conn,
                   const Clock& clock, TimeZone zone)
    : db_path_(std::move(db_path)),
      backup_dir_(std::move(backup_dir)),
      conn_(std::move(conn)),
      clock_(&clock),
      zone_(zone) {}

Result<Database> Database::open(const std::filesystem::path& data_dir) {
  return open(data_dir, system_clock(), machine_time_zone());
}

Result<Database> Database::open(const std::filesystem::path& data_dir, const Clock& clock, TimeZone zone) {
  if (auto made = create_private_dirs(data_dir); !made)
    return db::with_context("create app data dir", made.error());
  std::filesystem::path db_path = data_dir / "quillmere.db";
  std::filesystem::path backup_dir = data_dir / "backups";
  if (auto made = create_private_dirs(backup_dir); !made)
    return db::with_context("create backup dir", made.error());
  // Has to come before the connection is opened, or SQLite would create a missing file with its
  // own default mode.
  make_private_database_file(db_path);
  auto conn = db::Connection::open(db_path.string());
  if (!conn) return db::with_context("open sqlite", conn.error());
  if (auto schema = conn->exec(kSchema); !schema) return db::with_context("init schema", schema.error());
  Database database(std::move(db_path), std::move(backup_dir), std::move(conn).value(), clock, zone);
  for (const auto& column : kUpgradeColumns) {
    if (auto added = database.ensure_task_column(column.name, column.sql_type); !added)
      return std::move(added).take_error();
  }
  return database;
}

// Reads the column list and adds the column only if it is absent, because SQLite's ADD COLUMN
// fails on a name that exists. Both arguments become part of the SQL text, since a statement
// cannot take a column name or type as a bound parameter.
Status Database::ensure_task_column(std::string_view column, std::string_view sql_type) {
  auto stmt = db::Statement::prepare(conn_, "PRAGMA table_info(tasks)");
  if (!stmt) return db::with_context("pragma table_info(tasks)", stmt.error());
  // The flag only selects the error text: whether the query failed at its start or on a later row.
  for (bool first = true;; first = false) {
    db::StepResult step = stmt->step();
    if (step == db::StepResult::Done) break;
    if (step == db::StepResult::Error) {
      return db::with_context(first ? "query pragma table_info" : "next pragma row", stmt->error());
    }
    // In table_info rows, index 1 holds the column name; index 0 is the column's number.
    auto name = stmt->text(1);
    if (!name) return db::with_context("read column name", name.error());
    if (*name == column) return ok_status();
  }
  // Only the built-in column list reaches this text; nothing from outside.
  std::string sql = "ALTER TABLE tasks ADD COLUMN " + std::string(column) + " " + std::string(sql_type);
  if (auto added = conn_.exec(sql.c_str()); !added) {
    return db::with_context("migrate " + std::string(column), added.error());
  }
  return ok_status();
}

}  // namespace qm
