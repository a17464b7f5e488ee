/*
 * Builds the JSON answer to tools/list: for each tool a name, a description and a JSON Schema for
 * its arguments. Small helpers make the schema pieces, build_definitions puts them together, and
 * mcp_tool_definitions keeps the finished array. Nothing here checks a call against these schemas;
 * the dispatcher makes its own checks, so a changed name, key or required list needs a matching
 * change there.
 */
#include "mcp_server/tool_definitions.h"

namespace qm::mcp_server {
namespace {

using nlohmann::json;

// nlohmann/json reads a brace list as an object when every element is a pair starting with a
// string, so "string" gives {"type":"string"}; the helpers below depend on the same rule.
json typed(const char* type) { return json{{"type", type}}; }
json described(const char* type, const char* description) {
  return json{{"type", type}, {"description", description}};
}
// `values` is a copy, so moving from it leaves a shared list such as kPriorities intact for the
// next schema.
json enumerated(const char* type, json values) { return json{{"type", type}, {"enum", std::move(values)}}; }
// A type list admits either form: "integer" gives ["integer","null"], so a client may send 30 or
// null. Plain typed() would rule null out.
json nullable(const char* type) { return json{{"type", json::array({type, "null"})}}; }
json string_list() { return json{{"type", "array"}, {"items", typed("string")}}; }

// Initialised at run time, so mcp_tool_definitions must not be called from a static initialiser in
// another source file, where this may not be constructed yet.
const json kPriorities = json::array({"P0", "P1", "P2", "P3"});

json schema(json properties, json required = nullptr) {
  json s = {{"type", "object"}, {"properties", std::move(properties)}};
  // Left out altogether when no key is mandatory, as for list_tasks; a null here would not be
  // valid JSON Schema, which wants an array.
  if (!required.is_null()) s["required"] = std::move(required);
  return s;
}

json tool(const char* name, const char* description, json input_schema) {
  return json{{"name", name}, {"description", description}, {"inputSchema", std::move(input_schema)}};
}

// `key` becomes both the one property and the one required entry. It must equal the key in the
// dispatcher's id_tools entry: "id" for tasks, "subtaskId" for subtasks.
json id_only_tool(const char* name, const char* description, const char* key) {
  return tool(name, description, schema({{key, typed("string")}}, json::array({key})));
}

// Has the same keys as create_task, without the format descriptions; a key added to one belongs in
// the other too if batches are to offer it.
json batch_item_schema() {
  return schema({{"title", typed("string")},
                 {"priority", enumerated("string", kPriorities)},
                 {"estimatedMin", typed("integer")},
                 {"startAt", typed("string")},
                 {"dueAt", typed("string")},
                 {"notes", typed("string")},
                 {"scheduledDate", typed("string")},
                 {"subtasks", string_list()}},
                json::array({"title"}));
}

json build_definitions() {
  const char* kTimestamp = "ISO-8601 RFC3339 timestamp";
  json notify_state = enumerated("string", json::array({"focusing", "waiting", "needs_attention"}));
  // The default is advertised to the client, not filled in by the dispatcher, whose notify_task
  // forwards the arguments as received. The default of complete_task's `completed`, by contrast,
  // is applied there too.
  notify_state["default"] = "needs_attention";
  // Array order is the order the client sees, while the keys inside each object come out sorted.
  // In update_task, nullable() marks the same four fields that its description says null clears.
  return json::array({
      tool("list_tasks",
           "List Quillmere tasks filtered by optional scheduled date, status, priority, search query, or "
           "soft-deleted "
           "flag.",
           schema({{"date", described("string", "Scheduled date YYYY-MM-DD")},
                   {"status", enumerated("string", json::array({"pending", "completed", "abandoned"}))},
                   {"priority", enumerated("string", kPriorities)},
                   {"query", described("string", "Case-insensitive substring match against task title")},
                   {"includeDeleted", described("boolean", "Include soft-deleted tasks")}})),
      tool("get_daily_summary",
           "Get Quillmere daily task counts, capacity utilization, rollover count, and overdue count.",
           schema({{"date", described("string", "Logical date YYYY-MM-DD (defaults to today)")}})),
      tool("create_task",
           "Create a new Quillmere task with optional priority, estimate, schedule, time window, and "
           "subtasks.",
           schema({{"title", typed("string")},
                   {"priority", enumerated("string", kPriorities)},
                   {"estimatedMin", typed("integer")},
                   {"startAt", described("string", kTimestamp)},
                   {"dueAt", described("string", kTimestamp)},
                   {"notes", described("string", "Optional URL, error snippet, or task notes")},
                   {"scheduledDate", described("string", "YYYY-MM-DD (defaults to logical today)")},
                   {"subtasks", string_list()}},
                  json::array({"title"}))),
      tool("batch_create_tasks",
           "Batch create multiple Quillmere tasks (each optionally with subtasks) in one call.",
           schema({{"tasks", json{{"type", "array"}, {"items", batch_item_schema()}}}},
                  json::array({"tasks"}))),
      tool("update_task",
           "Update task fields. Pass null for estimatedMin, startAt, dueAt, or notes to clear them.",
           schema({{"id", typed("string")},
                   {"title", typed("string")},
                   {"priority", enumerated("string", kPriorities)},
                   {"estimatedMin", nullable("integer")},
                   {"startAt", nullable("string")},
                   {"dueAt", nullable("string")},
                   {"notes", nullable("string")},
                   {"scheduledDate", typed("string")}},
                  json::array({"id"}))),
      tool("complete_task", "Idempotently mark a task completed (default) or reopen it to pending.",
           schema({{"id", typed("string")}, {"completed", json{{"type", "boolean"}, {"default", true}}}},
                  json::array({"id"}))),
      id_only_tool("soft_delete_task", "Soft-delete a task (can be restored later).", "id"),
      id_only_tool("restore_task", "Restore a soft-deleted task.", "id"),
      tool("defer_task", "Defer a task to today, tomorrow, or +1h / plus_1h.",
           schema({{"id", typed("string")},
                   {"mode", enumerated("string", json::array({"today", "tomorrow", "plus_1h", "+1h"}))}},
                  json::array({"id", "mode"}))),
      tool("add_subtask", "Add a subtask to an existing task.",
           schema({{"taskId", typed("string")}, {"title", typed("string")}},
                  json::array({"taskId", "title"}))),
      id_only_tool("toggle_subtask", "Toggle a subtask's completion state.", "subtaskId"),
      id_only_tool("delete_subtask", "Delete a subtask permanently.", "subtaskId"),
      tool("notify_task",
           "Update a parallel focus slot state (focusing, waiting, needs_attention), optionally trigger a "
           "capsule pulse, "
           "and attach source app/window metadata for one-click jump back.",
           schema({{"taskId",
                    described("string",
                              "Optional target task ID (defaults to active focused task or title match)")},
                   {"title", described("string", "Optional partial title match when taskId is omitted")},
                   {"state", notify_state},
                   {"message",
                    described("string", "Short status or attention prompt shown on the Focus Capsule")},
                   {"autoFocus", json{{"type", "boolean"}, {"default", true}}},
                   {"sourceApp", typed("string")},
                   {"sourceBundleId", typed("string")},
                   {"sourceWindowTitle", typed("string")},
                   {"sourcePid", typed("integer")},
                   {"sourceCwd", typed("string")}})),
  });
}

}  // namespace

const json& mcp_tool_definitions() {
  // Built on the first call and shared afterwards; a local static is initialised once even when
  // threads call this at the same time.
  static const json definitions = build_definitions();
  return definitions;
}

}  // namespace qm::mcp_server
