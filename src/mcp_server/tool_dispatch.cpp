/*
 * Maps an MCP tool name to one HTTP request and turns the answer into a tool result.
 * dispatch_tool_call looks the name up in two tables: tools() for handlers with their own argument
 * handling, id_tools() for those that differ just in key, verb and path. A failed argument check
 * returns an error result before any request is made; otherwise call() sends the request and
 * map_client_result converts what comes back.
 */
#include "mcp_server/tool_dispatch.h"

#include "mcp_server/tool_result.h"
#include "support/percent_coding.h"

#include <map>
#include <optional>
#include <string>

namespace qm::mcp_server {
namespace {

using ai_service::AiHttpClient;
using nlohmann::json;
using Tool = ToolResult (*)(const AiHttpClient&, const json&);

ToolResult call(const AiHttpClient& client, const char* method, const std::string& path,
                const std::optional<json>& body = std::nullopt) {
  return map_client_result(client.request_text(method, path, body));
}

// True for a key holding null as well, which update_task relies on. Check it before args[key]: on
// a const json, indexing a missing key is undefined behaviour.
bool is_present(const json& args, const char* key) { return args.is_object() && args.contains(key); }

// Takes the raw id and encodes it here; `tail` is added as written, so it needs its own leading
// slash. Id 42 with "/complete" gives /api/v1/tasks/42/complete.
std::string task_path(const std::string& id, const char* tail = "") {
  return "/api/v1/tasks/" + percent_encode(id) + tail;
}

ToolResult list_tasks(const AiHttpClient& client, const json& args) {
  std::string query;
  const auto add_part = [&](const std::string& part) { query += (query.empty() ? "" : "&") + part; };
  for (const auto& [arg, key] :
       {std::pair{"date", "date"}, {"status", "status"}, {"priority", "priority"}, {"query", "q"}}) {
    // The `query` argument travels as `q`; the others keep their names. Status pending with
    // priority P1 gives ?status=pending&priority=P1.
    if (auto value = usable_text(args, arg)) add_part(std::string(key) + "=" + percent_encode(*value));
  }
  // Just the JSON boolean true counts; false, 1 or the string "true" adds nothing and causes no
  // error.
  if (is_present(args, "includeDeleted") && args["includeDeleted"] == json(true))
    add_part("include_deleted=true");
  return call(client, "GET", query.empty() ? "/api/v1/tasks" : "/api/v1/tasks?" + query);
}

ToolResult get_daily_summary(const AiHttpClient& client, const json& args) {
  const auto date = usable_text(args, "date");
  return call(client, "GET", date ? "/api/v1/summary?date=" + percent_encode(*date) : "/api/v1/summary");
}

ToolResult create_task(const AiHttpClient& client, const json& args) {
  if (auto title = require_str(args, "title"); !title.ok()) return title.error();
  // The arguments go out whole, unknown keys included; apart from the title no field is checked
  // here.
  return call(client, "POST", "/api/v1/tasks", args);
}

ToolResult batch_create_tasks(const AiHttpClient& client, const json& args) {
  if (!is_present(args, "tasks") || !args["tasks"].is_array()) {
    return tool_error("INVALID_PARAMS", "Missing required array parameter: tasks");
  }
  const json& tasks = args["tasks"];
  if (tasks.empty()) return tool_error("INVALID_PARAMS", "tasks array cannot be empty");
  // One unusable title refuses the whole batch before anything is sent. Indexes count from 0, so a
  // missing second title is reported as tasks[1].title.
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    if (!usable_text(tasks[i], "title")) {
      return tool_error("INVALID_PARAMS",
                        "tasks[" + std::to_string(i) + "].title must be a non-empty string");
    }
  }
  return call(client, "POST", "/api/v1/tasks/batch", args);
}

ToolResult update_task(const AiHttpClient& client, const json& args) {
  auto id = require_str(args, "id");
  if (!id.ok()) return id.error();
  json body = json::object();
  for (const char* key :
       {"title", "priority", "estimatedMin", "startAt", "dueAt", "notes", "scheduledDate"}) {
    // Copies the listed fields alone, so `id` stays out of the body, and keeps an explicit null
    // distinct from an omitted key: {"id":"42","notes":null} sends {"notes":null}.
    if (is_present(args, key)) body[key] = args[key];
  }
  return call(client, "PATCH", task_path(id.value()), body);
}

ToolResult complete_task(const AiHttpClient& client, const json& args) {
  auto id = require_str(args, "id");
  if (!id.ok()) return id.error();
  bool completed = true;
  // An explicit null counts as present and is refused, not taken as the default.
  if (is_present(args, "completed")) {
    if (!args["completed"].is_boolean())
      return tool_error("INVALID_PARAMS", "Parameter 'completed' must be a boolean");
    completed = args["completed"].get<bool>();
  }
  return call(client, "POST", task_path(id.value(), "/complete"), json{{"completed", completed}});
}

// The tools that take one identifier and send no body.
struct IdTool {
  const char* key;
  const char* method;
  // Ends in a slash, because the encoded id follows directly.
  const char* prefix;
  const char* tail;
};

// std::less<> lets find() take the string_view name without building a string.
const std::map<std::string, IdTool, std::less<>>& id_tools() {
  static const std::map<std::string, IdTool, std::less<>> table = {
      {"soft_delete_task", {"id", "POST", "/api/v1/tasks/", "/delete"}},
      {"restore_task", {"id", "POST", "/api/v1/tasks/", "/restore"}},
      {"toggle_subtask", {"subtaskId", "POST", "/api/v1/subtasks/", "/toggle"}},
      {"delete_subtask", {"subtaskId", "DELETE", "/api/v1/subtasks/", ""}},
  };
  return table;
}

ToolResult id_request(const AiHttpClient& client, const IdTool& tool, const json& args) {
  auto id = require_str(args, tool.key);
  if (!id.ok()) return id.error();
  return call(client, tool.method, tool.prefix + percent_encode(id.value()) + tool.tail);
}

ToolResult defer_task(const AiHttpClient& client, const json& args) {
  auto id = require_str(args, "id");
  if (!id.ok()) return id.error();
  auto mode = require_str(args, "mode");
  if (!mode.ok()) return mode.error();
  return call(client, "POST", task_path(id.value(), "/defer"), json{{"mode", mode.value()}});
}

ToolResult add_subtask(const AiHttpClient& client, const json& args) {
  auto task_id = require_str(args, "taskId");
  if (!task_id.ok()) return task_id.error();
  auto title = require_str(args, "title");
  if (!title.ok()) return title.error();
  return call(client, "POST", task_path(task_id.value(), "/subtasks"), json{{"title", title.value()}});
}

ToolResult notify_task(const AiHttpClient& client, const json& args) {
  const auto task_id = usable_text(args, "taskId");
  // Without a usable taskId the request goes to the general focus path; the whole argument object
  // is sent either way.
  return call(client, "POST", task_id ? task_path(*task_id, "/notify") : "/api/v1/focus/notify", args);
}

const std::map<std::string, Tool, std::less<>>& tools() {
  static const std::map<std::string, Tool, std::less<>> table = {
      {"list_tasks", list_tasks},   {"get_daily_summary", get_daily_summary},
      {"create_task", create_task}, {"batch_create_tasks", batch_create_tasks},
      {"update_task", update_task}, {"complete_task", complete_task},
      {"defer_task", defer_task},   {"add_subtask", add_subtask},
      {"notify_task", notify_task},
  };
  return table;
}

}  // namespace

ToolResult dispatch_tool_call(const AiHttpClient& client, std::string_view name, const json& args) {
  if (const auto tool = tools().find(name); tool != tools().end()) return tool->second(client, args);
  if (const auto tool = id_tools().find(name); tool != id_tools().end())
    return id_request(client, tool->second, args);
  // An unknown name gives an ordinary tool result, not a JSON-RPC error such as -32601.
  return tool_error("UNKNOWN_TOOL", "Unknown tool: " + std::string(name));
}

}  // namespace qm::mcp_server
