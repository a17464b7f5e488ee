/*
 * Carries out the task and subtask routes: each handler reads its request, runs its store work
 * under the database lock and turns the result into an answer. Request bodies are parsed before
 * the lock is taken, and success answers are written after it is let go, so the lock covers little
 * beyond the store's own work. Handlers that need the logical day work it out in the same hold as
 * the change that uses it. Lists go through ListAnswers, which can spare both the query and the
 * writing.
 */
#include "api_server/routes/task_routes.h"

#include "api_server/routes/request_bodies.h"
#include "support/json_generic.h"
#include "support/logical_today.h"
#include "support/text.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace qm::api {
namespace {

// As above for an operation that gives nothing back: the answer is the deletion record.
template <class Op>
ApiResponse deletion_from_store(const SharedDb& db, const std::string& id, Op&& op) {
  // The optional lets the status outlive the inner block, whose end releases the lock before the
  // answer is built.
  std::optional<Status> done;
  {
    auto guard = db->lock();
    if (!guard) return err_response(500, kInternalError, guard.error());
    done.emplace(op(**guard));
  }
  if (!*done) return map_db_error(done->error());
  return ok_response(deletion_record(id), 200, true);
}

// Any other text, "yes" and the empty one included, counts as false.
bool truthy_flag(const std::string& value) { return value == "1" || equals_ascii_ignore_case(value, "true"); }

// A parameter given without a value comes back as an empty string, which differs from one left
// out.
std::optional<std::string> query_value(const QueryMap& query, const char* key) {
  auto it = query.find(key);
  if (it == query.end()) return std::nullopt;
  return it->second;
}

// The second spelling of a parameter is read only when the first is absent, not when it is empty
// or false: "q=&query=x" filters by the empty text, and "include_deleted=0&includeDeleted=1"
// leaves deleted tasks out.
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

// A date that is absent, empty or made of blanks becomes the logical day; another one is trimmed
// and passed on without a check of its form. The request stays untouched, as the task is copied.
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
  // Both the instant and the zone come from the database object, so the day follows its clock.
  return logical_date_by_local_hour(database.clock().now(), database.time_zone(), settings->rollover_hour);
}

// The index counts from zero, and 0 is a real find, so callers must test the optional and not the
// number. Titles "a" and " " give 1.
std::optional<std::size_t> first_blank_title(const std::vector<ApiCreateTaskRequest>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (is_blank_unicode(items[i].task.title)) return i;
  }
  return std::nullopt;
}

}  // namespace

namespace {

// The values are matched by position, so their order must follow HookRecord's; the second one is
// left empty.
HookRecord hook_record(const Task& task) {
  return HookRecord{task.id,          std::nullopt,          task.title, task.source_app, task.status,
                    task.focus_state, task.attention_message};
}

HookData one_record(HookRecord record) {
  HookData hooks;
  hooks.records.push_back(std::move(record));
  return hooks;
}

}  // namespace

HookData hook_fields(const Task& task) { return one_record(hook_record(task)); }

// The record carries the parent task's id, not the subtask's own, and the members not set here
// keep their defaults.
HookData hook_fields(const Subtask& subtask) {
  HookRecord record;
  record.task_id = subtask.task_id;
  record.title = subtask.title;
  return one_record(std::move(record));
}

// Empties the texts of the tasks, so anything still to be written from them must be written first.
// `list` is set even when there is a single task.
HookData hook_fields(std::vector<Task>&& tasks) {
  HookData hooks;
  hooks.list = true;
  hooks.records.reserve(tasks.size());
  for (Task& task : tasks) {
    hooks.records.push_back(HookRecord{std::move(task.id), std::nullopt, std::move(task.title),
                                       std::move(task.source_app), std::move(task.status),
                                       std::move(task.focus_state), std::move(task.attention_message)});
  }
  return hooks;
}

Json deletion_record(const std::string& id) { return Json{{"deleted", true}, {"id", id}}; }

namespace {

// The filter as one text: each member present or not, then its length and bytes.
std::string answer_key(const TaskFilter& filter) {
  // With only status "done" and an empty query given, the key is "-4:done-0:0". The lengths keep a
  // text that itself holds "-" or digits from reading like another filter, and an absent member
  // differs from an empty one.
  std::string key;
  for (const std::optional<std::string>* member :
       {&filter.date, &filter.status, &filter.priority, &filter.query}) {
    if (!*member) {
      key += '-';
      continue;
    }
    key += std::to_string((*member)->size()) + ':';
    key += **member;
  }
  key += filter.include_deleted ? '1' : '0';
  return key;
}

// The list under the lock `guard` holds: the kept bytes while the store is unchanged, else read
// anew, written after the lock is let go, and kept.
ApiResponse list_under_guard(Result<PoisonableMutex<Database>::Guard> guard, ListAnswers& answers,
                             const QueryMap& query) {
  if (!guard) return err_response(500, kInternalError, guard.error());
  const TaskFilter filter = filter_from_query(query);
  const std::string key = answer_key(filter);
  std::optional<ChangeStamp> stamp;
  ListAnswers::Body kept;
  // Filled only when no kept answer was found; it stands outside the block so that the rows can be
  // written once the lock is free.
  std::optional<Result<TaskListing>> listing;
  {
    // Moving the guard into this block ties the release to the block's end; left in the parameter,
    // the lock would last through the writing below.
    auto held = std::move(guard).value();
    // A stamp that cannot be read does not fail the request: the list is still read and answered,
    // but neither looked up nor kept. Stamp and rows are read under one hold, so they belong
    // together.
    if (Result<ChangeStamp> read = held->change_stamp()) {
      stamp = *read;
      kept = answers.find(key, *stamp);
    }
    if (!kept) listing.emplace(held->list_tasks(filter));
  }
  // The kept text goes out with the same status and flags as a freshly written list.
  if (kept) return ApiResponse{std::move(kept), 200, false, false, HookData()};
  if (!*listing) return map_db_error(listing->error());
  ApiResponse response = ok_record(listing->value(), 200, false);
  // The response shares these bytes with the cache. Two readers may both miss and arrive here;
  // keep() replaces an entry of the same key, so no duplicate remains.
  if (stamp) answers.keep(key, *stamp, response.body);
  return response;
}

}  // namespace

ApiResponse list_tasks_route(const SharedDb& db, ListAnswers& answers, const QueryMap& query) {
  return list_under_guard(db->lock(), answers, query);
}

std::optional<ApiResponse> list_tasks_route_if_free(const SharedDb& db, ListAnswers& answers,
                                                    const QueryMap& query) {
  auto guard = db->try_lock();
  if (!guard) return std::nullopt;
  // The guard just won is handed on, not taken anew, so no other holder can come in between.
  return list_under_guard(std::move(*guard), answers, query);
}

ApiResponse create_task_route(const SharedDb& db, std::string_view body) {
  auto request = parse_json_body<ApiCreateTaskRequest>(body);
  if (!request) return invalid_body(request.error());
  // Settings, day and insertion share one hold, so a rollover hour changed through this handle
  // cannot fall between them.
  return answer_from_store(db, 201, true, [&](Database& database) -> Result<Task> {
    auto day = logical_day_of(database);
    if (!day) return std::move(day).take_error();
    return database.create_task_with_subtasks(creation_input(*request, *day), request->subtasks);
  });
}

// Locks for itself instead of using answer_from_store, because a batch has three outcomes: the
// call fails, one item stops it after earlier ones were stored, or all are stored.
ApiResponse batch_create_route(const SharedDb& db, std::string_view body) {
  auto items = parse_batch_body(body);
  if (!items) return invalid_body(items.error());
  if (items->empty()) return err_response(400, kBadRequest, "tasks list cannot be empty");
  // All titles are checked before the store is touched, so a blank one anywhere means that nothing
  // is stored.
  if (auto blank = first_blank_title(*items)) {
    return err_response(400, kBadRequest, "task at index " + std::to_string(*blank) + " has empty title");
  }
  std::optional<Result<BatchCreated>> created;
  {
    auto guard = db->lock();
    if (!guard) return err_response(500, kInternalError, guard.error());
    Database& database = **guard;
    // One day serves the whole batch, so undated items cannot end up on different days when the
    // day turns meanwhile.
    auto day = logical_day_of(database);
    if (!day) return map_db_error(day.error());
    std::vector<NewTaskWithSubtasks> inputs;
    inputs.reserve(items->size());
    for (ApiCreateTaskRequest& item : *items) {
      // Only the subtasks are moved out of the item; its task and date are copied by
      // creation_input.
      inputs.push_back({creation_input(item, *day), std::move(item.subtasks)});
    }
    created.emplace(database.create_tasks_batch(inputs));
  }
  if (!*created) return map_db_error(created->error());
  if (const auto& stopped_by = created->value().stopped_by) {
    ApiResponse failed = map_db_error(*stopped_by);
    // The items before the failing one are stored: the windows must still hear of them.
    failed.changed_despite_error = !created->value().tasks.empty();
    return failed;
  }
  std::vector<Task>& tasks = created->value().tasks;
  // The text must be written before hook_fields moves the strings out of the same tasks; the other
  // order would answer with emptied records.
  ApiResponse response = ok_record(tasks, 201, true);
  response.hook_data = hook_fields(std::move(tasks));
  return response;
}

// The id comes from the path alone, as the body has no such field. Fields are handed over as read,
// with no defaults filled in for those left out.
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
  return answer_from_store(db, 200, true, [&](Database& database) { return database.update_task(input); });
}

// A blank body, {} and {"completed": true} all mark the task completed; only an explicit false
// sets it back.
ApiResponse complete_task_route(const SharedDb& db, const std::string& id, std::string_view body) {
  CompleteBody request;
  if (!is_blank_body(body)) {
    auto read = parse_json_body<CompleteBody>(body);
    if (!read) return invalid_body(read.error());
    request = *read;
  }
  return answer_from_store(db, 200, true, [&](Database& database) {
    return database.set_task_completed(id, request.completed.value_or(true));
  });
}

// The mode is trimmed but not checked here, and the logical day is passed along with it.
ApiResponse defer_task_route(const SharedDb& db, const std::string& id, std::string_view body) {
  auto request = parse_json_body<DeferBody>(body);
  if (!request) return invalid_body(request.error());
  return answer_from_store(db, 200, true, [&](Database& database) -> Result<Task> {
    auto day = logical_day_of(database);
    if (!day) return std::move(day).take_error();
    return database.defer_task(id, std::string(trim_unicode(request->mode)), *day);
  });
}

// The store call returns only a status, so the answer is built from the path's id.
ApiResponse delete_task_route(const SharedDb& db, const std::string& id) {
  return deletion_from_store(db, id, [&](Database& database) { return database.soft_delete_task(id); });
}

ApiResponse restore_task_route(const SharedDb& db, const std::string& id) {
  return answer_from_store(db, 200, true, [&](Database& database) { return database.restore_task(id); });
}

// The new subtask is answered with 201, and the title is passed on as it was sent.
ApiResponse add_subtask_route(const SharedDb& db, const std::string& task_id, std::string_view body) {
  auto request = parse_json_body<AddSubtaskBody>(body);
  if (!request) return invalid_body(request.error());
  return answer_from_store(db, 201, true,
                           [&](Database& database) { return database.add_subtask(task_id, request->title); });
}

ApiResponse delete_subtask_route(const SharedDb& db, const std::string& id) {
  return deletion_from_store(db, id, [&](Database& database) { return database.delete_subtask(id); });
}

// The type of the record that the store call returns selects the hook_fields overload inside
// answer_from_store.
ApiResponse toggle_subtask_route(const SharedDb& db, const std::string& id) {
  return answer_from_store(db, 200, true, [&](Database& database) { return database.toggle_subtask(id); });
}

}  // namespace qm::api
