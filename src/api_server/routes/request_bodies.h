#pragma once

#include "api_server/transport/api_response.h"
#include "db/task_inputs.h"
#include "support/json_record.h"
#include "support/result.h"
#include "support/three_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::api {

// The store's creation record, of which the body reads the six fields it has; the day may be
// left out (the logical today then), and recurrence and source come from no API body.
struct ApiCreateTaskRequest {
  CreateTaskInput task;
  std::optional<std::string> scheduled_date;
  std::vector<std::string> subtasks;
};

struct ApiUpdateTaskBody {
  std::optional<std::string> title;
  std::optional<std::string> priority;
  ThreeState<std::int64_t> estimated_min;
  ThreeState<std::string> start_at;
  ThreeState<std::string> due_at;
  ThreeState<std::string> notes;
  std::optional<std::string> scheduled_date;
};

struct CompleteBody {
  std::optional<bool> completed;
};

struct DeferBody {
  std::string mode;
};

struct AddSubtaskBody {
  std::string title;
};

struct NotifyBody {
  std::optional<std::string> task_id;
  std::optional<std::string> title;
  std::optional<std::string> state;
  std::optional<std::string> message;
  std::optional<bool> auto_focus;
  std::optional<std::string> source_app;
  std::optional<std::string> source_bundle_id;
  std::optional<std::string> source_window_title;
  std::optional<std::int64_t> source_pid;
  std::optional<std::string> source_cwd;
};

const json::Record<ApiCreateTaskRequest>& json_record(const ApiCreateTaskRequest*);
const json::Record<ApiUpdateTaskBody>& json_record(const ApiUpdateTaskBody*);
const json::Record<CompleteBody>& json_record(const CompleteBody*);
const json::Record<DeferBody>& json_record(const DeferBody*);
const json::Record<AddSubtaskBody>& json_record(const AddSubtaskBody*);
const json::Record<NotifyBody>& json_record(const NotifyBody*);

// The 400 answer for a body the reader refused: "Invalid JSON body: {reader text}".
ApiResponse invalid_body(std::string_view reader_text);

// Reads a whole body as one record; the error is the reader's text with its position.
template <class T>
Result<T> parse_json_body(std::string_view body) {
  return json::read_text<T>(body);
}

// The batch body: {"tasks": [...]} or a bare array of creation records.
Result<std::vector<ApiCreateTaskRequest>> parse_batch_body(std::string_view body);

// Blanks, tabs, line feeds and carriage returns only (or nothing): an optional body left out.
bool is_blank_body(std::string_view body);

}  // namespace qm::api
