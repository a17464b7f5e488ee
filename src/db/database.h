#pragma once

#include "db/app_snapshot.h"
#include "db/backup.h"
#include "db/day_snapshot.h"
#include "db/settings.h"
#include "db/source_window_meta.h"
#include "db/sqlite.h"
#include "db/task.h"
#include "db/task_inputs.h"
#include "db/task_listing.h"
#include "db/task_rows.h"
#include "support/clock.h"
#include "support/result.h"
#include "support/time.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class UuidDraw;

struct ImportStatements;

// What a batch creation stored: the tasks in item order, and the failure that stopped it when
// an item failed (the items before it stay stored).
struct BatchCreated {
  std::vector<Task> tasks;
  std::optional<std::string> stopped_by;
};

// The rows this connection has changed, and SQLite's count of other connections' commits.
struct ChangeStamp {
  std::int64_t own_changes = 0;
  std::int64_t data_version = 0;
  friend bool operator==(const ChangeStamp&, const ChangeStamp&) = default;
};

// What an import did: the file's task count, and the settings store's failure when the tasks
// were committed but the file's settings could not be stored.
struct ImportOutcome {
  std::uint64_t tasks = 0;
  std::optional<std::string> settings_error;
};

// The task store: the program's one SQLite connection and every operation on it. Not
// thread-safe by itself; the application holds it behind one lock for whole operations.
class Database {
 public:
  // Opens <data_dir>/quillmere.db, creating folders, schema and missing columns.
  static Result<Database> open(const std::filesystem::path& data_dir);
  // The same with the clock that gives "now" and the zone that local days are counted in.
  static Result<Database> open(const std::filesystem::path& data_dir, const Clock& clock, TimeZone zone);

  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;

  const std::filesystem::path& db_path() const { return db_path_; }
  const std::optional<std::filesystem::path>& backup_dir() const { return backup_dir_; }
  db::Connection& conn() { return conn_; }
  const Clock& clock() const { return *clock_; }
  TimeZone time_zone() const { return zone_; }
  // The current instant as the store writes it; take it once per operation.
  std::string now_text() const { return format_rfc3339_utc(clock_->now()); }

  // Closes the connection; the last one to the file merges the write-ahead log into it. Nothing
  // may use the store afterwards.
  void close() { conn_ = db::Connection(); }

  // Adds one column to `tasks` when no column has exactly that name.
  Status ensure_task_column(std::string_view column, std::string_view sql_type);

  // ----- tasks -----
  Result<Task> create_task(const CreateTaskInput& input);
  Result<Task> create_task_with_subtasks(const CreateTaskInput& input,
                                         const std::vector<std::string>& subtask_titles);
  // Creates the items in order in one write transaction, each under a savepoint of its own, and
  // stops at the first that fails. An error means nothing was stored.
  Result<BatchCreated> create_tasks_batch(const std::vector<NewTaskWithSubtasks>& items);
  Result<Task> update_task(const UpdateTaskInput& input);
  // Finds tasks in the trash too; any failure reads "task not found ({id}): {error}".
  Result<Task> get_task_by_id(std::string_view id);
  Result<std::vector<Task>> list_tasks_filtered(const TaskFilter& filter);
  // Equal stamps mean no row of the file changed in between, through this connection or any other.
  Result<ChangeStamp> change_stamp();
  // The same tasks with their texts in one buffer, for writing them as text without the lock.
  Result<TaskListing> list_tasks(const TaskFilter& filter);
  Status reorder_tasks(const std::vector<std::string>& ids);

  // ----- subtasks -----
  Result<Subtask> add_subtask(std::string_view task_id, std::string_view title);
  Result<Subtask> toggle_subtask(std::string_view subtask_id);
  Status delete_subtask(std::string_view subtask_id);
  Status reorder_subtasks(std::string_view task_id, const std::vector<std::string>& subtask_ids);

  // ----- logical day -----
  // The settings' rolloverHour clamped to 0..6; 4 when the settings cannot be read.
  unsigned effective_rollover_hour();
  // Today's logical date at the store's "now".
  std::string logical_today();

  // ----- focus timers and the daily focus log -----
  Result<Task> toggle_focus(std::string_view task_id);
  Result<Task> stop_focus(std::string_view task_id);
  Result<Task> set_focus_state(std::string_view task_id, std::string_view state,
                               const std::optional<std::string>& attention_message,
                               const std::optional<SourceWindowMeta>& source, bool auto_focus);
  Result<std::vector<std::string>> pause_running_focus_at(Instant at);
  Result<std::vector<std::string>> resume_focus_after_screen_unlock(const std::vector<std::string>& ids);
  Result<std::uint64_t> pause_all_running_focus();
  // Books the running interval per logical day and gives actualSec plus the settled seconds.
  std::int64_t settle_elapsed_and_log(const Task& task, Instant now);
  std::int64_t get_daily_focused_sec(std::string_view logical_date);

  // ----- completion and recurrence -----
  Result<Task> toggle_complete(std::string_view task_id);
  Result<Task> set_task_completed(std::string_view task_id, bool completed);

  // ----- rollover and deferral -----
  Status rollover_tasks(std::string_view action, const std::vector<std::string>& ids,
                        std::string_view target_date);
  Result<Task> defer_task(std::string_view task_id, std::string_view mode, std::string_view logical_today);

  // ----- trash (the start-up purge is run_startup_maintenance below) -----
  Status soft_delete_task(std::string_view task_id);
  Result<Task> restore_task(std::string_view task_id);

  // ----- notification target and day snapshot -----
  Result<std::string> resolve_notify_target(const std::optional<std::string>& task_id,
                                            const std::optional<std::string>& title);
  Result<AppSnapshot> get_snapshot(std::string_view logical_today);
  // The same, its tasks kept as their columns: what the page's answer is written from.
  Result<DaySnapshot> read_day_snapshot(std::string_view logical_today);

  // ===== settings store, access token, backups, export/import, day report =====
  // The stored settings as they are; the defaults when none are stored (nothing is written).
  Result<Settings> get_settings();
  // Normalises, stores and gives back the whole record.
  Result<Settings> save_settings(Settings settings);
  // The settings with a usable access token, making and storing one only when it is blank.
  Result<Settings> ensure_ai_api_token();
  Result<Settings> regenerate_ai_api_token();

  // Copies the database into the backups folder once per local calendar day; keeps the newest 7.
  Status ensure_daily_backup();
  BackupStatus get_backup_status();
  // Purges tasks trashed more than 30 days ago, then makes the day's backup; reports nothing.
  void run_startup_maintenance();

  // Every task not in the trash and the settings (token blanked), as an indented document.
  Result<std::string> export_json();
  // Merges a file's tasks in one transaction, then stores its settings; gives the file's task count.
  Result<std::uint64_t> import_json(std::string_view text);
  // The same, telling a failed save of the file's settings apart: the tasks are committed then.
  Result<ImportOutcome> import_json_outcome(std::string_view text);
  // The Markdown plan of one logical day.
  Result<std::string> export_markdown(std::string_view logical_date);

 private:
  // create_task_with_subtasks, its ids taken from a draw made for a whole batch; the manual
  // order is the one given, else one past the highest.
  Result<Task> create_task_with_ids(const CreateTaskInput& input,
                                    const std::vector<std::string>& subtask_titles, UuidDraw& ids,
                                    std::optional<std::int64_t> manual_order = std::nullopt);
  // Settles the running interval and runs the write that stops the timer as one unit: when
  // the write fails, the bookings are undone with it.
  Status settle_and_write(const Task& task, Instant now,
                          const std::function<Status(std::int64_t total)>& write);
  // Whether another task may become focused.
  Status check_focus_limit();
  void make_next_occurrence(const Task& completed, Instant now);
  // After a tick: completes or reopens the owning task when its checklist says so.
  Status follow_subtasks_with_task(const std::string& task_id);

  // Export and import helpers.
  Status import_task(ImportStatements& statements, Task& task);
  void settle_running_timer_before_import(std::string_view task_id);

  Database(std::filesystem::path db_path, std::filesystem::path backup_dir, db::Connection conn,
           const Clock& clock, TimeZone zone);

  std::filesystem::path db_path_;
  std::optional<std::filesystem::path> backup_dir_;
  db::Connection conn_;
  const Clock* clock_;
  TimeZone zone_;
};

// A new access token: a random version-4 UUID as 32 lower-case hexadecimal digits.
std::string new_ai_api_token();

// "P0".."P3" after raising ASCII letters, no trimming; anything else "P2".
std::string normalize_priority(std::string_view priority);
// "daily", "weekdays" or "weekly" after trimming and lowering ASCII; anything else none.
std::optional<std::string> normalize_recurrence(const std::optional<std::string>& recurrence);

}  // namespace qm
