#pragma once

#include "support/json_record_fwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// One checklist item of a task.
struct Subtask {
  std::string id;
  std::string task_id;
  std::string title;
  bool completed = false;
  std::int64_t sort_order = 0;
  std::string created_at;

  friend bool operator==(const Subtask&, const Subtask&) = default;
};

// One to-do item; its JSON form is the only form in which tasks leave the store.
struct Task {
  std::string id;
  std::string title;
  std::string priority;
  std::optional<std::int64_t> estimated_min;
  std::optional<std::string> start_at;
  std::optional<std::string> due_at;
  std::optional<std::string> notes;
  std::string scheduled_date;
  std::optional<std::string> recurrence;
  std::string status;
  bool is_focused = false;
  std::optional<std::string> focus_started_at;
  std::string focus_state;
  std::optional<std::string> attention_message;
  std::optional<std::string> source_app;
  std::optional<std::string> source_bundle_id;
  std::optional<std::string> source_window_title;
  std::optional<std::int64_t> source_pid;
  std::optional<std::string> source_cwd;
  std::int64_t actual_sec = 0;
  std::int64_t manual_order = 0;
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> completed_at;
  std::optional<std::string> deleted_at;
  std::vector<Subtask> subtasks;

  friend bool operator==(const Task&, const Task&) = default;
};

// The focus state of a task read without the key.
std::string default_focus_state();

const json::Record<Subtask>& json_record(const Subtask*);
const json::Record<Task>& json_record(const Task*);

}  // namespace qm
