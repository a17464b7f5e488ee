#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qm::api {

enum class RouteId {
  Health,
  ListTasks,
  CreateTask,
  BatchCreate,
  UpdateTask,
  CompleteTask,
  DeferTask,
  DeleteTask,
  RestoreTask,
  AddSubtask,
  NotifyTask,
  FocusNotify,
  DeleteSubtask,
  ToggleSubtask,
  Summary,
  ListAgents,
  AgentEvent,
  NotFound,
};

struct RouteMatch {
  RouteId id = RouteId::NotFound;
  // The record identifier of the path, percent-decoded ("+" stays "+"), not trimmed.
  std::string record_id;
};

// Removes every trailing "/"; nothing else.
std::string_view normalize_path(std::string_view path);

// Query parameters, keys and values decoded with "+" as a blank; a later key replaces an
// earlier one.
std::map<std::string, std::string> parse_query(std::optional<std::string_view> query);

// Chooses the route for an upper-case method and a normalised path.
RouteMatch match_route(std::string_view method, std::string_view normalized_path);

}  // namespace qm::api
