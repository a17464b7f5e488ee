/*
 * Maps the stored task and checklist types to their JSON keys. Each table is built once and handed
 * out by reference, and the overload of json_record that matches the pointer's type picks the
 * table. The same keys are also written by hand, in this order, in db/task_rows.cpp and
 * db/task_row_set.cpp, so a field added, renamed or moved here has to change there too.
 */
#include "db/task.h"

#include "support/json_record.h"

namespace qm {

// The query text kTaskColumns repeats this literal in its COALESCE. Change both together, or a
// NULL column and a missing key would read as different states.
std::string default_focus_state() { return "focusing"; }

// The pointer is only a tag for choosing the overload; it is not read, so its value does not
// matter.
const json::Record<Subtask>& json_record(const Subtask*) {
  // A function-local static is initialised on the first call, once even when threads race, and
  // lives until the program ends, so the returned reference stays valid.
  static const json::Record<Subtask> record("Subtask", {
                                                           json::field("id", &Subtask::id),
                                                           json::field("taskId", &Subtask::task_id),
                                                           json::field("title", &Subtask::title),
                                                           json::field("completed", &Subtask::completed),
                                                           json::field("sortOrder", &Subtask::sort_order),
                                                           json::field("createdAt", &Subtask::created_at),
                                                       });
  return record;
}

const json::Record<Task>& json_record(const Task*) {
  // focusState is the one field here with a default function. subtasks comes last, and
  // write_declared_task relies on that.
  static const json::Record<Task> record(
      "Task", {
                  json::field("id", &Task::id),
                  json::field("title", &Task::title),
                  json::field("priority", &Task::priority),
                  json::field("estimatedMin", &Task::estimated_min),
                  json::field("startAt", &Task::start_at),
                  json::field("dueAt", &Task::due_at),
                  json::field("notes", &Task::notes),
                  json::field("scheduledDate", &Task::scheduled_date),
                  json::field("recurrence", &Task::recurrence),
                  json::field("status", &Task::status),
                  json::field("isFocused", &Task::is_focused),
                  json::field("focusStartedAt", &Task::focus_started_at),
                  json::field("focusState", &Task::focus_state, default_focus_state),
                  json::field("attentionMessage", &Task::attention_message),
                  json::field("sourceApp", &Task::source_app),
                  json::field("sourceBundleId", &Task::source_bundle_id),
                  json::field("sourceWindowTitle", &Task::source_window_title),
                  json::field("sourcePid", &Task::source_pid),
                  json::field("sourceCwd", &Task::source_cwd),
                  json::field("actualSec", &Task::actual_sec),
                  json::field("manualOrder", &Task::manual_order),
                  json::field("createdAt", &Task::created_at),
                  json::field("updatedAt", &Task::updated_at),
                  json::field("completedAt", &Task::completed_at),
                  json::field("deletedAt", &Task::deleted_at),
                  json::field("subtasks", &Task::subtasks),
              });
  return record;
}

}  // namespace qm
