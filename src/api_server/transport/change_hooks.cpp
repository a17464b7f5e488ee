#include "api_server/transport/change_hooks.h"

#include <string>

namespace qm::api {
namespace {

// `path` is `name`, or `name` followed by one "/".
bool is_path(std::string_view path, std::string_view name) {
  return path == name || (path.size() == name.size() + 1 && path.starts_with(name) && path.back() == '/');
}

// `path` ends with `suffix`, optionally followed by one "/".
bool ends_with_segment(std::string_view path, std::string_view suffix) {
  if (path.ends_with(suffix)) return true;
  return !path.empty() && path.back() == '/' && path.substr(0, path.size() - 1).ends_with(suffix);
}

Json text_or_null(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

bool field_is(const std::optional<std::string>& field, std::string_view word) {
  return field && *field == word;
}

// The one record of a result that is not a list; none for a list or no record.
const HookRecord* single_record(const HookData& data) {
  return data.list || data.records.empty() ? nullptr : &data.records.front();
}

Json item(std::string_view kind, Json task_id, Json title, Json source_app) {
  return Json{{"detail", nullptr},
              {"kind", std::string(kind)},
              {"sourceApp", std::move(source_app)},
              {"taskId", std::move(task_id)},
              {"title", std::move(title)}};
}

std::string_view task_kind(std::string_view method, std::string_view path, const HookRecord& data) {
  if (field_is(data.focus_state, "waiting")) return "waiting";
  if (field_is(data.focus_state, "needs_attention")) return "needs_attention";
  if (ends_with_segment(path, "/complete")) return "completed";
  if (field_is(data.status, "completed")) return "completed";
  if (method == "POST" && is_path(path, "/api/v1/tasks")) return "created";
  return "updated";
}

}  // namespace

std::vector<Json> activity_items(std::string_view method, std::string_view path, const HookData& data) {
  std::vector<Json> items;
  if (method == "POST" && is_path(path, "/api/v1/tasks/batch")) {
    if (!data.list) return items;
    for (const HookRecord& task : data.records) {
      if (task.title) {
        items.push_back(item("created", text_or_null(task.id), *task.title, text_or_null(task.source_app)));
      }
    }
    return items;
  }
  const HookRecord* record = single_record(data);
  if (record == nullptr || !record->title) return items;
  const std::string& title = *record->title;
  if (path.starts_with("/api/v1/subtasks/")) {
    items.push_back(item("updated", text_or_null(record->task_id), title, nullptr));
  } else if (method == "POST" && path.starts_with("/api/v1/tasks/") && ends_with_segment(path, "/subtasks")) {
    items.push_back(item("subtask_added", text_or_null(record->task_id), title, nullptr));
  } else {
    items.push_back(item(task_kind(method, path, *record), text_or_null(record->id), title,
                         text_or_null(record->source_app)));
  }
  return items;
}

bool wants_attention_pulse(std::string_view path, const HookData& data) {
  const HookRecord* record = single_record(data);
  return ends_with_segment(path, "/notify") && record != nullptr &&
         field_is(record->focus_state, "needs_attention");
}

Json attention_pulse(const HookData& data) {
  const HookRecord* record = single_record(data);
  HookRecord none;
  const HookRecord& r = record != nullptr ? *record : none;
  return Json{{"focusState", text_or_null(r.focus_state)},
              {"message", text_or_null(r.attention_message)},
              {"sourceApp", text_or_null(r.source_app)},
              {"taskId", text_or_null(r.id)},
              {"title", text_or_null(r.title)}};
}

}  // namespace qm::api
