#include "db/database.h"
#include "db/export_payload.h"
#include "db/planned_instants.h"
#include "db/task_rows.h"
#include "db/text_arena.h"
#include "db/transaction.h"
#include "support/json_record.h"
#include "support/text.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace qm {
namespace {

using json::put;

constexpr const char* kBlankTaskRefusal = "导入失败：备份中存在空 ID 或空标题的任务";

constexpr const char* kClearSubtasks = "DELETE FROM subtasks WHERE task_id = ?1";

constexpr const char* kUpsertSubtask =
    "INSERT INTO subtasks (id, task_id, title, completed, sort_order, created_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
    "ON CONFLICT(id) DO UPDATE SET task_id = excluded.task_id, title = excluded.title, "
    "completed = excluded.completed, sort_order = excluded.sort_order";

std::string folded_word(std::string_view text) { return ascii_lower(trim_unicode(text)); }

std::string normalize_import_status(std::string_view status) {
  std::string word = folded_word(status);
  return word == "completed" || word == "abandoned" ? word : "pending";
}

std::string normalize_import_focus_state(std::string_view state) {
  std::string word = folded_word(state);
  return word == "needs_attention" || word == "waiting" ? word : "focusing";
}

// The words of a task from a file, as the store keeps them.
void normalize_for_import(Task& task) {
  task.priority = normalize_priority(task.priority);
  task.recurrence = normalize_recurrence(task.recurrence);
  task.status = normalize_import_status(task.status);
  task.focus_state = normalize_import_focus_state(task.focus_state);
}

// A completed, abandoned or trashed task may not hold a running timer.
bool closes_focus(const Task& task) { return task.status != "pending" || task.deleted_at.has_value(); }

void bind_subtask(db::Statement& stmt, const Subtask& subtask, const std::string& task_id) {
  stmt.reset();
  stmt.bind_all(subtask.id, task_id, subtask.title, std::int64_t{subtask.completed ? 1 : 0},
                subtask.sort_order, subtask.created_at);
}

// The size of the database's pages, which the export text is a few times of.
std::size_t stored_bytes(const db::Connection& conn) {
  auto pages =
      db::Statement::prepare(conn, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size");
  if (!pages || pages->step() != db::StepResult::Row) return 0;
  auto bytes = pages->integer(0);
  return bytes && *bytes > 0 ? static_cast<std::size_t>(*bytes) : 0;
}

// The export file as an import reads it: the same record, its tasks handed over one by one.
struct ImportPayload {
  std::uint32_t version = 1;
  std::string exported_at;
  Settings settings;
  json::Streamed<Task> tasks;
};

const json::Record<ImportPayload>& json_record(const ImportPayload*) {
  static const json::Record<ImportPayload> record("ExportPayload",
                                                  {
                                                      json::field("version", &ImportPayload::version),
                                                      json::field("exportedAt", &ImportPayload::exported_at),
                                                      json::field("settings", &ImportPayload::settings),
                                                      json::field("tasks", &ImportPayload::tasks),
                                                  });
  return record;
}

// Every checklist of the store, read in one pass of the table and kept compactly: the export
// goes through the tasks in date order, which is not the order the rows are stored in, and a
// lookup per task costs more than the whole scan. Texts are kept in blocks that never move, so
// nothing is held twice while they grow.
class StoredChecklists {
 public:
  static Result<StoredChecklists> read(const db::Connection& conn) {
    auto stmt = db::Statement::prepare(
        conn, "SELECT id, task_id, title, completed, sort_order, created_at FROM subtasks ORDER BY rowid");
    if (!stmt) return db::with_context("prepare subtasks", stmt.error());
    StoredChecklists all;
    Status read = db::each_row(*stmt, "query subtasks", "read subtask", [&]() -> Status {
      Result<SubtaskColumns> subtask = SubtaskColumns::of_row(*stmt);
      if (!subtask) return err(subtask.error());
      all.keep(*subtask);
      return ok_status();
    });
    if (!read) return std::move(read).take_error();
    // Rows equal in task, sort order and creation instant stay in the order stored.
    std::sort(all.rows_.begin(), all.rows_.end(), [](const Row& a, const Row& b) {
      if (a.task_key != b.task_key) return a.task_key < b.task_key;
      return std::tuple(a.task_id(), a.sort_order, a.created_at(), a.stored) <
             std::tuple(b.task_id(), b.sort_order, b.created_at(), b.stored);
    });
    all.keys_.reserve(all.rows_.size());
    for (const Row& row : all.rows_) all.keys_.push_back(row.task_key);
    return all;
  }

  // One task's checklist by sort order, then creation instant, as the Subtask record writes it.
  void write(json::JsonWriter& w, std::string_view task_id) const {
    const TaskId wanted{leading_bytes(task_id), task_id};
    // The leading bytes narrow the search in a small table; the whole id settles it.
    const auto [first_key, last_key] = std::equal_range(keys_.begin(), keys_.end(), wanted.key);
    auto [first, last] = std::equal_range(rows_.begin() + (first_key - keys_.begin()),
                                          rows_.begin() + (last_key - keys_.begin()), wanted, TaskIdOrder{});
    w.begin_array();
    for (auto row = first; row != last; ++row) {
      w.begin_object();
      put(w, R"("id")", row->id());
      put(w, R"("taskId")", row->task_id());
      put(w, R"("title")", row->title());
      put(w, R"("completed")", row->completed);
      put(w, R"("sortOrder")", row->sort_order);
      put(w, R"("createdAt")", row->created_at());
      w.end_object();
    }
    w.end_array();
  }

 private:
  struct Row {
    std::uint64_t task_key = 0;   // the task id's first bytes: most comparisons end here
    const char* texts = nullptr;  // id, title, creation instant, one after the other
    const char* task_text = nullptr;
    std::uint32_t id_size = 0, task_id_size = 0, title_size = 0, created_at_size = 0;
    std::int64_t sort_order = 0;
    std::uint32_t stored = 0;  // position in the table
    bool completed = false;

    std::string_view id() const { return {texts, id_size}; }
    std::string_view title() const { return {texts + id_size, title_size}; }
    std::string_view created_at() const { return {texts + id_size + title_size, created_at_size}; }
    std::string_view task_id() const { return {task_text, task_id_size}; }
  };
  struct TaskId {
    std::uint64_t key;
    std::string_view text;
  };
  struct TaskIdOrder {
    bool operator()(const Row& row, const TaskId& id) const {
      return row.task_key != id.key ? row.task_key < id.key : row.task_id() < id.text;
    }
    bool operator()(const TaskId& id, const Row& row) const {
      return row.task_key != id.key ? id.key < row.task_key : id.text < row.task_id();
    }
  };

  // The first eight bytes, in the order in which texts compare.
  static std::uint64_t leading_bytes(std::string_view text) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
      key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return key;
  }

  static std::uint32_t size32(std::string_view text) { return static_cast<std::uint32_t>(text.size()); }

  void keep(const SubtaskColumns& s) {
    Row row;
    row.task_key = leading_bytes(s.task_id);
    row.id_size = size32(s.id);
    row.title_size = size32(s.title);
    row.created_at_size = size32(s.created_at);
    row.task_id_size = size32(s.task_id);
    char* at = texts_.room(s.id.size() + s.title.size() + s.created_at.size());
    row.texts = at;
    for (std::string_view text : {s.id, s.title, s.created_at}) at = std::copy(text.begin(), text.end(), at);
    // The rows of one checklist mostly follow each other: their task id is kept once.
    if (!rows_.empty() && rows_.back().task_id() == s.task_id) {
      row.task_text = rows_.back().task_text;
    } else {
      char* task_text = texts_.room(s.task_id.size());
      std::copy(s.task_id.begin(), s.task_id.end(), task_text);
      row.task_text = task_text;
    }
    row.sort_order = s.sort_order;
    row.stored = static_cast<std::uint32_t>(rows_.size());
    row.completed = s.completed;
    rows_.push_back(row);
  }

  db::TextArena texts_;
  std::vector<Row> rows_;
  std::vector<std::uint64_t> keys_;  // each row's task_key, in the rows' order
};

// The text the Task record writes for a task with its checklist: its keys in its order. The
// export writes each row once, so it writes it straight from the statement.
void write_exported_task(json::JsonWriter& w, const TaskColumns& t, const StoredChecklists& checklists) {
  w.begin_object();
  write_task_members(w, t);
  w.quoted_key(R"("subtasks")");
  checklists.write(w, t.id);
  w.end_object();
}

// Each subtask of an import is written right after the task that holds it, so the check that its
// task exists always passes; the import runs without it (a lookup per subtask row). The switch
// only takes effect outside a transaction and is put back however the import ends.
class ForeignKeyChecksOff {
 public:
  explicit ForeignKeyChecksOff(db::Connection& conn) : conn_(conn) {
    switched_ = !conn_.in_transaction() && checks_on(conn_) && conn_.exec("PRAGMA foreign_keys = OFF").ok();
  }
  ForeignKeyChecksOff(const ForeignKeyChecksOff&) = delete;
  ForeignKeyChecksOff& operator=(const ForeignKeyChecksOff&) = delete;
  ~ForeignKeyChecksOff() {
    if (switched_) (void)conn_.exec("PRAGMA foreign_keys = ON");
  }

 private:
  static bool checks_on(const db::Connection& conn) {
    auto stmt = db::Statement::prepare(conn, "PRAGMA foreign_keys");
    if (!stmt || stmt->step() != db::StepResult::Row) return false;
    auto on = stmt->integer(0);
    return on && *on == 1;
  }

  db::Connection& conn_;
  bool switched_ = false;
};

}  // namespace

// The three statements of the import, prepared once for the whole file.
struct ImportStatements {
  db::Statement task;
  db::Statement clear_subtasks;
  db::Statement subtask;
};

namespace {

Result<ImportStatements> prepare_import(const db::Connection& conn) {
  auto task = db::Statement::prepare(conn, db::kUpsertTask);
  if (!task) return db::with_context("import task", task.error());
  auto clear = db::Statement::prepare(conn, kClearSubtasks);
  if (!clear) return db::with_context("clear subtasks on import", clear.error());
  auto subtask = db::Statement::prepare(conn, kUpsertSubtask);
  if (!subtask) return db::with_context("import subtask", subtask.error());
  return ImportStatements{std::move(task).value(), std::move(clear).value(), std::move(subtask).value()};
}

}  // namespace

const json::Record<ExportPayload>& json_record(const ExportPayload*) {
  static const json::Record<ExportPayload> record("ExportPayload",
                                                  {
                                                      json::field("version", &ExportPayload::version),
                                                      json::field("exportedAt", &ExportPayload::exported_at),
                                                      json::field("settings", &ExportPayload::settings),
                                                      json::field("tasks", &ExportPayload::tasks),
                                                  });
  return record;
}

Result<std::string> Database::export_json() {
  db::ReadSnapshot reading(conn_);
  Result<Settings> settings = get_settings();
  if (!settings) return std::move(settings).take_error();
  // The file may travel; the access token stays on this machine.
  settings->ai_api_token.clear();
  auto checklists = StoredChecklists::read(conn_);
  if (!checklists) return std::move(checklists).take_error();
  auto stmt = db::Statement::prepare(conn_, std::string("SELECT ") + kTaskColumns +
                                                " FROM tasks WHERE deleted_at IS NULL"
                                                " ORDER BY scheduled_date DESC, manual_order ASC");
  if (!stmt) return db::with_context("prepare export", stmt.error());

  // The ExportPayload record, written token by token so that each task goes out as it is read
  // instead of the whole list being held first.
  const ExportPayload header;
  json::JsonWriter w(json::Layout::Indented);
  // Room for the whole text at once: growing a large text by doubling holds it about three times
  // at the last step. Room that is never written is never touched, so too much costs nothing.
  constexpr std::size_t kMostRoom = std::size_t{512} << 20;
  w.reserve(std::min(4 * stored_bytes(conn_), kMostRoom));
  w.begin_object();
  w.key("version");
  json::write_value(w, header.version);
  w.key("exportedAt");
  w.string(now_text());
  w.key("settings");
  json::write_value(w, settings.value());
  w.key("tasks");
  w.begin_array();
  Status read = db::each_row(*stmt, "query export", "read export row", [&]() -> Status {
    Result<TaskColumns> task = TaskColumns::of_row(*stmt);
    if (!task) return err(task.error());
    write_exported_task(w, *task, checklists.value());
    return ok_status();
  });
  if (!read) return std::move(read).take_error();
  w.end_array();
  w.end_object();
  return std::move(w).take();
}

void Database::settle_running_timer_before_import(std::string_view task_id) {
  // Books the running interval so the time is not lost when the file's values replace the row.
  Result<Task> stored = get_task_by_id(task_id);
  if (!stored || !stored->focus_started_at) return;
  (void)settle_elapsed_and_log(*stored, clock_->now());
}

Status Database::import_task(ImportStatements& statements, Task& task) {
  if (is_blank_unicode(task.id) || is_blank_unicode(task.title)) return err(kBlankTaskRefusal);
  if (Status dates = check_planned_instants(task.start_at, task.due_at); !dates) return dates;
  normalize_for_import(task);
  const bool close_focus = closes_focus(task);
  if (close_focus) settle_running_timer_before_import(task.id);
  db::bind_task_upsert(statements.task, task, close_focus);
  if (Status written = db::run(statements.task); !written)
    return db::with_context("import task", written.error());

  statements.clear_subtasks.reset();
  statements.clear_subtasks.bind_all(task.id);
  if (Status cleared = db::run(statements.clear_subtasks); !cleared) {
    return db::with_context("clear subtasks on import", cleared.error());
  }
  for (const Subtask& subtask : task.subtasks) {
    if (is_blank_unicode(subtask.id) || is_blank_unicode(subtask.title)) continue;
    bind_subtask(statements.subtask, subtask, task.id);
    if (Status written = db::run(statements.subtask); !written) {
      return db::with_context("import subtask", written.error());
    }
  }
  return ok_status();
}

Result<std::uint64_t> Database::import_json(std::string_view text) {
  Result<ImportOutcome> outcome = import_json_outcome(text);
  if (!outcome) return std::move(outcome).take_error();
  if (outcome->settings_error) return err(*outcome->settings_error);
  return outcome->tasks;
}

Result<ImportOutcome> Database::import_json_outcome(std::string_view text) {
  // One pass: each task is written as it is read, inside the one transaction. A fault of the
  // file outranks a refused task, as when the whole file was read first; either undoes it all.
  ImportPayload file;
  std::uint64_t count = 0;
  std::optional<std::string> refused;
  std::optional<json::ReadFailure> unreadable;
  const ForeignKeyChecksOff unchecked(conn_);
  Status imported = db::in_transaction(conn_, "begin import tx", "commit import", [&]() -> Status {
    auto statements = prepare_import(conn_);
    if (!statements) return std::move(statements).take_error();
    file.tasks.take = [&](Task&& task) {
      ++count;
      if (refused) return;
      if (Status done = import_task(*statements, task); !done) refused = done.error();
    };
    unreadable = json::read_text_into(text, file);
    if (unreadable)
      return err("无效的备份 JSON: " + unreadable->text + json::position_suffix(text, unreadable->offset));
    if (refused) return err(*refused);
    return ok_status();
  });
  if (!imported) return std::move(imported).take_error();

  Settings settings = std::move(file.settings);
  if (is_blank_unicode(settings.ai_api_token)) {
    Result<Settings> stored = get_settings();
    const bool usable = stored.ok() && !is_blank_unicode(stored->ai_api_token);
    settings.ai_api_token = usable ? stored->ai_api_token : new_ai_api_token();
  }
  ImportOutcome outcome{count, std::nullopt};
  if (Result<Settings> saved = save_settings(std::move(settings)); !saved)
    outcome.settings_error = saved.error();
  return outcome;
}

}  // namespace qm
