#include "api_server/routes/task_routes.h"

#include "api_server/routes/request_bodies.h"
#include "support/json_generic.h"
#include "support/logical_today.h"
#include "support/text.h"

namespace qm::api {
namespace {

template <class T>
Json json_of(const T& record) {
  return json::to_generic(record);
}

template <class T>
Json json_list(const std::vector<T>& records) {
  Json list = Json::array();
  for (const T& record : records) list.push_back(json_of(record));
  return list;
}

// Runs `body(database)` under the database lock; a poisoned lock answers 500.
template <class Body>
ApiResponse with_database(const SharedDb& db, Body&& body) {
  auto guard = db->lock();
  if (!guard) return err_response(500, kInternalError, guard.error());
  return body(**guard);
}

bool truthy_flag(const std::string& value) { return value == "1" || equals_ascii_ignore_case(value, "true"); }

std::optional<std::string> query_value(const QueryMap& query, const char* key) {
  auto it = query.find(key);
  if (it == query.end()) return std::nullopt;
  return it->second;
}

TaskFilter filter_from_query(const QueryMap& query) {
  TaskFilter filter;
  filter.date = query_value(query, "date");
  filter.status = query_value(query, "status");
  filter.priority = query_value(query, "priority");
  filter.query = query_value(query, "q");
  if (!filter.query) filter.query = query_value(query, "query");
  auto include = query_value(query, "include_deleted");
  if (!include) include = query_value(query, "includeDeleted");
  filter.include_deleted = include && truthy_flag(*include);
  return filter;
}

CreateTaskInput creation_input(const ApiCreateTaskRequest& request, const std::string& logical_day) {
  CreateTaskInput input = request.task;
  std::string_view date = request.scheduled_date ? trim_unicode(*request.scheduled_date) : std::string_view();
  input.scheduled_date = date.empty() ? logical_day : std::string(date);
  return input;
}

// Today's logical date from the settings read under the same hold of the lock.
Result<std::string> logical_day_of(Database& database) {
  auto settings = database.get_settings();
  if (!settings) return std::move(settings).take_error();
  return logical_date_by_local_hour(database.clock().now(), database.time_zone(), settings->rollover_hour);
}

std::optional<std::size_t> first_blank_title(const std::vector<ApiCreateTaskRequest>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (is_blank_unicode(items[i].task.title)) return i;
  }
  return std::nullopt;
}

}  // namespace

Json deletion_record(const std::string& id) { return Json{{"deleted", true}, {"id", id}}; }

ApiResponse list_tasks_route(const SharedDb& db, const QueryMap& query) {
  TaskFilter filter = filter_from_query(query);
  return with_database(db, [&](Database& database) {
    auto tasks = database.list_tasks_filtered(filter);
    if (!tasks) return map_db_error(tasks.error());
    return ok_response(json_list(*tasks), 200, false);
  });
}

ApiResponse create_task_route(const SharedDb& db, std::string_view body) {
  auto request = parse_json_body<ApiCreateTaskRequest>(body);
  if (!request) return invalid_body(request.error());
  return with_database(db, [&](Database& database) {
    auto day = logical_day_of(database);
    if (!day) return map_db_error(day.error());
    auto task = database.create_task_with_subtasks(creation_input(*request, *day), request->subtasks);
    if (!task) return map_db_error(task.error());
    return ok_response(json_of(*task), 201, true);
  });
}

ApiResponse batch_create_route(const SharedDb& db, std::string_view body) {
  auto items = parse_batch_body(body);
  if (!items) return invalid_body(items.error());
  if (items->empty()) return err_response(400, kBadRequest, "tasks list cannot be empty");
  if (auto blank = first_blank_title(*items)) {
    return err_response(400, kBadRequest, "task at index " + std::to_string(*blank) + " has empty title");
  }
  return with_database(db, [&](Database& database) {
    auto day = logical_day_of(database);
    if (!day) return map_db_error(day.error());
    Json created = Json::array();
    for (const ApiCreateTaskRequest& item : *items) {
      auto task = database.create_task_with_subtasks(creation_input(item, *day), item.subtasks);
      if (!task) {
        ApiResponse failed = map_db_error(task.error());
        // The items before this one are stored: the windows must still hear of them.
        failed.changed_despite_error = !created.empty();
        return failed;
      }
      created.push_back(json_of(*task));
    }
    return ok_response(std::move(created), 201, true);
  });
}

ApiResponse update_task_route(const SharedDb& db, const std::string& id, std::string_view body) {
  auto request = parse_json_body<ApiUpdateTaskBody>(body);
  if (!request) return invalid_body(request.error());
  UpdateTaskInput input;
  input.id = id;
  input.title = request->title;
  input.priority = request->priority;
  input.estimated_min = request->estimated_min;
  input.start_at = request->start_at;
  input.due_at = request->due_at;
  input.notes = request->notes;
  input.scheduled_date = request->scheduled_date;
  return with_database(db, [&](Database& database) {
    auto task = database.update_task(input);
    if (!task) return map_db_error(task.error());
    return ok_response(json_of(*task), 200, true);
  });
}

ApiResponse complete_task_route(const SharedDb& db, const std::string& id, std::string_view body) {
  CompleteBody request;
  if (!is_blank_body(body)) {
    auto read = parse_json_body<CompleteBody>(body);
    if (!read) return invalid_body(read.error());
    request = *read;
  }
  return with_database(db, [&](Database& database) {
    auto task = database.set_task_completed(id, request.completed.value_or(true));
    if (!task) return map_db_error(task.error());
    return ok_response(json_of(*task), 200, true);
  });
}

ApiResponse defer_task_route(const SharedDb& db, const std::string& id, std::string_view body) {
  auto request = parse_json_body<DeferBody>(body);
  if (!request) return invalid_body(request.error());
  return with_database(db, [&](Database& database) {
    auto day = logical_day_of(database);
    if (!day) return map_db_error(day.error());
    auto task = database.defer_task(id, std::string(trim_unicode(request->mode)), *day);
    if (!task) return map_db_error(task.error());
    return ok_response(json_of(*task), 200, true);
  });
}

ApiResponse delete_task_route(const SharedDb& db, const std::string& id) {
  return with_database(db, [&](Database& database) {
    auto deleted = database.soft_delete_task(id);
    if (!deleted) return map_db_error(deleted.error());
    return ok_response(deletion_record(id), 200, true);
  });
}

ApiResponse restore_task_route(const SharedDb& db, const std::string& id) {
  return with_database(db, [&](Database& database) {
    auto task = database.restore_task(id);
    if (!task) return map_db_error(task.error());
    return ok_response(json_of(*task), 200, true);
  });
}

ApiResponse add_subtask_route(const SharedDb& db, const std::string& task_id, std::string_view body) {
  auto request = parse_json_body<AddSubtaskBody>(body);
  if (!request) return invalid_body(request.error());
  return with_database(db, [&](Database& database) {
    auto subtask = database.add_subtask(task_id, request->title);
    if (!subtask) return map_db_error(subtask.error());
    return ok_response(json_of(*subtask), 201, true);
  });
}

ApiResponse delete_subtask_route(const SharedDb& db, const std::string& id) {
  return with_database(db, [&](Database& database) {
    auto deleted = database.delete_subtask(id);
    if (!deleted) return map_db_error(deleted.error());
    return ok_response(deletion_record(id), 200, true);
  });
}

ApiResponse toggle_subtask_route(const SharedDb& db, const std::string& id) {
  return with_database(db, [&](Database& database) {
    auto subtask = database.toggle_subtask(id);
    if (!subtask) return map_db_error(subtask.error());
    return ok_response(json_of(*subtask), 200, true);
  });
}

}  // namespace qm::api
