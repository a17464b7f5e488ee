/*
 * Names the JSON keys from which the arguments for creating and for changing a task are read. Both
 * tables are built on first use and shared by later calls, and their keys are spelled as in the
 * Task record.
 */
#include "db/task_inputs.h"

#include "support/json_record.h"

namespace qm {

// sourceApp is listed here but not in the update table: the app is given at creation, and
// UpdateTaskInput has no member to change it.
const json::Record<CreateTaskInput>& json_record(const CreateTaskInput*) {
  static const json::Record<CreateTaskInput> record(
      "CreateTaskInput", {
                             json::field("title", &CreateTaskInput::title),
                             json::field("priority", &CreateTaskInput::priority),
                             json::field("estimatedMin", &CreateTaskInput::estimated_min),
                             json::field("startAt", &CreateTaskInput::start_at),
                             json::field("dueAt", &CreateTaskInput::due_at),
                             json::field("notes", &CreateTaskInput::notes),
                             json::field("scheduledDate", &CreateTaskInput::scheduled_date),
                             json::field("recurrence", &CreateTaskInput::recurrence),
                             json::field("sourceApp", &CreateTaskInput::source_app),
                         });
  return record;
}

// The member's type decides what null means: {"id":"a","title":null,"notes":null} keeps the title,
// an optional, and clears the notes, a three-state field. Moving a member from one type to the
// other changes the meaning of the same JSON.
const json::Record<UpdateTaskInput>& json_record(const UpdateTaskInput*) {
  static const json::Record<UpdateTaskInput> record(
      "UpdateTaskInput", {
                             json::field("id", &UpdateTaskInput::id),
                             json::field("title", &UpdateTaskInput::title),
                             json::field("priority", &UpdateTaskInput::priority),
                             json::field("estimatedMin", &UpdateTaskInput::estimated_min),
                             json::field("startAt", &UpdateTaskInput::start_at),
                             json::field("dueAt", &UpdateTaskInput::due_at),
                             json::field("notes", &UpdateTaskInput::notes),
                             json::field("scheduledDate", &UpdateTaskInput::scheduled_date),
                             json::field("recurrence", &UpdateTaskInput::recurrence),
                         });
  return record;
}

}  // namespace qm
