#pragma once

#include "api_server/routes/list_answers.h"
#include "api_server/shared_handles.h"
#include "api_server/transport/api_response.h"
#include "support/json_record.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qm::api {

using QueryMap = std::map<std::string, std::string>;

// The list reuses the answer kept in `answers` while no row of the store has changed.
ApiResponse list_tasks_route(const SharedDb& db, ListAnswers& answers, const QueryMap& query);
// The same answer when the database lock is free; none, without waiting, while it is held.
std::optional<ApiResponse> list_tasks_route_if_free(const SharedDb& db, ListAnswers& answers,
                                                    const QueryMap& query);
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

namespace detail {

template <class T>
void write_data(json::JsonWriter& w, const T& record) {
  json::write_value(w, record);
}

// A batch's answer of many megabytes is not copied again at every doubling of the buffer.
template <class U>
void write_data(json::JsonWriter& w, const std::vector<U>& list) {
  json::write_array(w, list.size(), [&](std::size_t i) { json::write_value(w, list[i]); });
}

inline void write_data(json::JsonWriter& w, const TaskListing& listing) { listing.write(w); }

}  // namespace detail

// The success envelope with the record written straight into it, once, keys sorted as the
// envelope's are; no hook data yet.
template <class T>
ApiResponse ok_record(const T& record, std::uint16_t status, bool notify) {
  json::JsonWriter w(json::Layout::Compact, 0, json::KeyOrder::Sorted);
  w.begin_object();
  w.key("data");
  detail::write_data(w, record);
  w.key("ok");
  w.boolean(true);
  w.end_object();
  return ApiResponse{std::make_shared<const std::string>(std::move(w).take()), status, notify, false,
                     HookData()};
}

// The fields of a record that the change hooks read (run_change_hooks): identity, title,
// source and the states that choose the activity's kind and the attention pulse.
HookData hook_fields(const Task& task);
HookData hook_fields(const Subtask& subtask);
// The list's records, their texts moved out of the tasks (which are written already).
HookData hook_fields(std::vector<Task>&& tasks);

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
  ApiResponse response = ok_record(answer->value(), status, notify);
  if (notify) response.hook_data = hook_fields(std::move(*answer).value());
  return response;
}

// The record of the two deletion routes.
Json deletion_record(const std::string& id);

}  // namespace qm::api
