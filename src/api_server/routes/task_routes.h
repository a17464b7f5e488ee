#pragma once

#include "api_server/shared_handles.h"
#include "api_server/transport/api_response.h"
#include "support/json_record.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qm::api {

using QueryMap = std::map<std::string, std::string>;

ApiResponse list_tasks_route(const SharedDb& db, const QueryMap& query);
ApiResponse create_task_route(const SharedDb& db, std::string_view body);
ApiResponse batch_create_route(const SharedDb& db, std::string_view body);
ApiResponse update_task_route(const SharedDb& db, const std::string& id, std::string_view body);
ApiResponse complete_task_route(const SharedDb& db, const std::string& id, std::string_view body);
ApiResponse defer_task_route(const SharedDb& db, const std::string& id, std::string_view body);
ApiResponse delete_task_route(const SharedDb& db, const std::string& id);
ApiResponse restore_task_route(const SharedDb& db, const std::string& id);
ApiResponse add_subtask_route(const SharedDb& db, const std::string& task_id, std::string_view body);
ApiResponse delete_subtask_route(const SharedDb& db, const std::string& id);
ApiResponse toggle_subtask_route(const SharedDb& db, const std::string& id);

// A record written once, straight to the answer's text (keys sorted, as the envelope's are).
template <class T>
std::string record_text(const T& record) {
  return json::write_text(record, json::Layout::Compact, json::KeyOrder::Sorted);
}

// The fields of a record that the change hooks read (run_change_hooks): identity, title,
// source and the states that choose the activity's kind and the attention pulse.
Json hook_fields(const Task& task);
Json hook_fields(const Subtask& subtask);
Json hook_fields(const std::vector<Task>& tasks);

// Runs `op(database)` under the database lock (a poisoned lock answers 500). A store error
// answers through map_db_error; a result is written to its text after the lock is released.
template <class Op>
ApiResponse answer_from_store(const SharedDb& db, std::uint16_t status, bool notify, Op&& op) {
  using Answer = std::invoke_result_t<Op, Database&>;
  std::optional<Answer> answer;
  {
    auto guard = db->lock();
    if (!guard) return err_response(500, kInternalError, guard.error());
    answer.emplace(op(**guard));
  }
  if (!*answer) return map_db_error(answer->error());
  return ok_response_text(record_text(answer->value()), status, notify,
                          notify ? hook_fields(answer->value()) : Json());
}

// The record of the two deletion routes.
Json deletion_record(const std::string& id);

}  // namespace qm::api
