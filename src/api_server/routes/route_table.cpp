/*
 * Turns a method and a path into a route id with an optional record id, and a query string into a
 * map. Fixed paths are compared whole first; the rest is cut at its prefix and judged by the
 * number of its segments. Splitting comes before percent-decoding, so an encoded slash stays
 * inside its identifier. Whatever matches nothing, a known path with another method included, ends
 * as the default RouteMatch, which is NotFound.
 */
#include "api_server/routes/route_table.h"

#include "support/percent_coding.h"

#include <vector>

namespace qm::api {
namespace {

constexpr std::string_view kTasksPrefix = "/api/v1/tasks/";
constexpr std::string_view kSubtasksPrefix = "/api/v1/subtasks/";

// Gives at least one segment, and empty ones are kept: "" gives one empty segment and "a/" gives
// "a" and "", which is why the callers test for empty identifiers. The views point into the
// caller's text.
std::vector<std::string_view> split_segments(std::string_view rest) {
  std::vector<std::string_view> segments;
  for (;;) {
    std::size_t slash = rest.find('/');
    segments.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return segments;
}

RouteMatch with_id(RouteId id, std::string_view segment) {
  return RouteMatch{id, percent_decode(segment, false)};
}

// Words are compared exactly, case included.
std::optional<RouteId> task_action(std::string_view word) {
  if (word == "defer") return RouteId::DeferTask;
  if (word == "delete") return RouteId::DeleteTask;
  if (word == "notify") return RouteId::NotifyTask;
  if (word == "restore") return RouteId::RestoreTask;
  if (word == "complete") return RouteId::CompleteTask;
  if (word == "subtasks") return RouteId::AddSubtask;
  return std::nullopt;
}

// For POST, "a%2Fb/defer" splits into two segments and gives DeferTask with the id "a/b"; for
// PATCH, "42" gives UpdateTask with the id "42".
RouteMatch match_task_path(std::string_view method, std::string_view rest) {
  auto segments = split_segments(rest);
  if (method == "POST" && segments.size() == 2 && !segments[0].empty()) {
    if (auto action = task_action(segments[1])) return with_id(*action, segments[0]);
  }
  if (method == "PATCH" && segments.size() == 1 && !segments[0].empty()) {
    return with_id(RouteId::UpdateTask, segments[0]);
  }
  return {};
}

RouteMatch match_subtask_path(std::string_view method, std::string_view rest) {
  auto segments = split_segments(rest);
  if (method == "DELETE" && segments.size() == 1 && !segments[0].empty()) {
    return with_id(RouteId::DeleteSubtask, segments[0]);
  }
  if (method == "POST" && segments.size() == 2 && !segments[0].empty() && segments[1] == "toggle") {
    return with_id(RouteId::ToggleSubtask, segments[0]);
  }
  return {};
}

}  // namespace

// A path of slashes alone becomes empty. The result is a view of the caller's bytes.
std::string_view normalize_path(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

// Pieces are cut at "&" and at their first "=" before decoding, so encoded separators stay part of
// the text. "a=1&&b&a=x+y%3D" gives a = "x y=" and b = "", the empty piece being skipped.
std::map<std::string, std::string> parse_query(std::optional<std::string_view> query) {
  std::map<std::string, std::string> parameters;
  if (!query) return parameters;
  std::string_view rest = *query;
  while (!rest.empty()) {
    std::size_t amp = rest.find('&');
    std::string_view piece = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (piece.empty()) continue;
    std::size_t equals = piece.find('=');
    std::string_view key = piece.substr(0, equals);
    std::string_view value = equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
    parameters[percent_decode(key, true)] = percent_decode(value, true);
  }
  return parameters;
}

RouteMatch match_route(std::string_view method, std::string_view path) {
  if (method == "GET") {
    if (path == "/api/v1/health") return {RouteId::Health, {}};
    if (path == "/api/v1/agents") return {RouteId::ListAgents, {}};
    if (path == "/api/v1/summary") return {RouteId::Summary, {}};
    if (path == "/api/v1/tasks") return {RouteId::ListTasks, {}};
  }
  // The batch path is fixed for POST only; a PATCH on it goes on to the prefix below and names a
  // task whose id is "batch".
  if (method == "POST") {
    if (path == "/api/v1/agents/event") return {RouteId::AgentEvent, {}};
    if (path == "/api/v1/focus/notify") return {RouteId::FocusNotify, {}};
    if (path == "/api/v1/tasks") return {RouteId::CreateTask, {}};
    if (path == "/api/v1/tasks/batch") return {RouteId::BatchCreate, {}};
  }
  if (path.starts_with(kTasksPrefix)) {
    return match_task_path(method, path.substr(kTasksPrefix.size()));
  }
  if (path.starts_with(kSubtasksPrefix)) {
    return match_subtask_path(method, path.substr(kSubtasksPrefix.size()));
  }
  return {};
}

}  // namespace qm::api
