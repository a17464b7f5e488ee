#pragma once

#include "support/json_record_fwd.h"
#include "support/three_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// The arguments of creating a task; read from the pages' JSON, never written.
struct CreateTaskInput {
  std::string title;
  std::optional<std::string> priority;
  std::optional<std::int64_t> estimated_min;
  std::optional<std::string> start_at;
  std::optional<std::string> due_at;
  std::optional<std::string> notes;
  std::string scheduled_date;
  std::optional<std::string> recurrence;
  std::optional<std::string> source_app;
};

// One item of a batch creation: the task and its checklist titles, in list order.
struct NewTaskWithSubtasks {
  CreateTaskInput input;
  std::vector<std::string> subtask_titles;
};

// A partial change of a task: optional fields keep when absent or null; three-state fields
// keep when absent, clear on null.
struct UpdateTaskInput {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> priority;
  ThreeState<std::int64_t> estimated_min;
  ThreeState<std::string> start_at;
  ThreeState<std::string> due_at;
  ThreeState<std::string> notes;
  std::optional<std::string> scheduled_date;
  ThreeState<std::string> recurrence;
};

// Which tasks a listing keeps; filled in code (no JSON form). Blank texts do not filter.
struct TaskFilter {
  std::optional<std::string> date = std::nullopt;
  std::optional<std::string> status = std::nullopt;
  std::optional<std::string> priority = std::nullopt;
  std::optional<std::string> query = std::nullopt;
  bool include_deleted = false;
};

const json::Record<CreateTaskInput>& json_record(const CreateTaskInput*);
const json::Record<UpdateTaskInput>& json_record(const UpdateTaskInput*);

}  // namespace qm
