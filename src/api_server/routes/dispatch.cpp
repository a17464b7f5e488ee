/*
 * Turns a parsed request into a call of the matching route handler. dispatch_route covers the
 * whole route table and ends in a 404 answer; dispatch_without_waiting takes on only requests that
 * can be answered promptly and otherwise returns nothing, leaving the request to the full
 * dispatcher. Both normalize the path and use the same matcher, so they agree on which route a
 * request means.
 */
#include "api_server/routes/dispatch.h"

#include "api_server/discovery_file.h"
#include "api_server/routes/agent_routes.h"
#include "api_server/routes/daily_summary.h"
#include "api_server/routes/notify_route.h"
#include "api_server/routes/route_table.h"
#include "api_server/routes/task_routes.h"
#include "support/text.h"

namespace qm::api {
namespace {

Json health_record(std::uint16_t port) {
  // Reports the same version constant that the discovery file carries by default, so a client can
  // compare the two.
  return Json{{"port", port}, {"status", "ok"}, {"version", kAppVersion}};
}

ApiResponse health_answer(std::uint16_t port) { return ok_response(health_record(port), 200, false); }

// Keeps a missing date apart from an empty one: no parameter gives nullopt, while "date=" gives an
// empty string. The callers decide what blank means.
std::optional<std::string> query_date(const QueryMap& query) {
  auto it = query.find("date");
  if (it == query.end()) return std::nullopt;
  return it->second;
}

}  // namespace

ApiResponse dispatch_route(const RouteRequest& request, const SharedDb& db, ListAnswers& list_answers,
                           const SharedAiSquad& ai_squad) {
  const std::string_view path = normalize_path(request.path);
  const QueryMap query = parse_query(request.query);
  // The match also carries the record id taken from the path, which the handlers for a single task
  // or subtask receive.
  RouteMatch route = match_route(request.method, path);
  switch (route.id) {
    case RouteId::Health:
      return health_answer(request.port);
    case RouteId::ListTasks:
      return list_tasks_route(db, list_answers, query);
    case RouteId::CreateTask:
      return create_task_route(db, request.body);
    case RouteId::BatchCreate:
      return batch_create_route(db, request.body);
    case RouteId::UpdateTask:
      return update_task_route(db, route.record_id, request.body);
    case RouteId::CompleteTask:
      return complete_task_route(db, route.record_id, request.body);
    case RouteId::DeferTask:
      return defer_task_route(db, route.record_id, request.body);
    case RouteId::DeleteTask:
      return delete_task_route(db, route.record_id);
    case RouteId::RestoreTask:
      return restore_task_route(db, route.record_id);
    case RouteId::AddSubtask:
      return add_subtask_route(db, route.record_id, request.body);
    case RouteId::NotifyTask:
      return handle_notify_request(db, route.record_id, request.body);
    case RouteId::FocusNotify:
      // Shares the handler of NotifyTask, but passes no record id because this route names no
      // task.
      return handle_notify_request(db, std::nullopt, request.body);
    case RouteId::DeleteSubtask:
      return delete_subtask_route(db, route.record_id);
    case RouteId::ToggleSubtask:
      return toggle_subtask_route(db, route.record_id);
    case RouteId::Summary:
      return summary_route(db, query_date(query));
    case RouteId::ListAgents:
      return list_agents_route(ai_squad, query);
    case RouteId::AgentEvent:
      return agent_event_route(ai_squad, request.body);
    case RouteId::NotFound:
      // Leaves the switch for the 404 below. Without a default label, compilers can warn when a
      // new RouteId has no case here.
      break;
  }
  // Names the normalized path, which may differ from the text the client sent.
  return err_response(404, kNotFound,
                      "Route not found: " + std::string(request.method) + " " + std::string(path));
}

// An empty result is not an error; it means the request has to go through dispatch_route. A route
// added to the table ends up there by default until it gets a case here.
std::optional<ApiResponse> dispatch_without_waiting(const RouteRequest& request, const SharedDb& db,
                                                    ListAnswers& list_answers) {
  const std::string_view path = normalize_path(request.path);
  switch (match_route(request.method, path).id) {
    case RouteId::Health:
      // Needs neither the database nor the agent sessions, so it can answer even while another
      // thread holds their locks.
      return health_answer(request.port);
    case RouteId::ListTasks: {
      // One day's list is short; the whole history may take long enough to hold up the loop.
      const QueryMap query = parse_query(request.query);
      std::optional<std::string> date = query_date(query);
      // A blank date is handled like no date at all, so it does not pass for a one-day request.
      if (!date || is_blank_unicode(*date)) return std::nullopt;
      return list_tasks_route_if_free(db, list_answers, query);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace qm::api
