#include "api_server/transport/change_hooks.h"

#include <string>

namespace qm::api {
namespace {

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// `path` is `name`, or `name` followed by one "/".
bool is_path(std::string_view path, std::string_view name) {
  return path == name || (path.size() == name.size() + 1 && starts_with(path, name) && path.back() == '/');
}

// `path` ends with `suffix`, optionally followed by one "/".
bool ends_with_segment(std::string_view path, std::string_view suffix) {
  if (ends_with(path, suffix)) return true;
  return !path.empty() && path.back() == '/' && ends_with(path.substr(0, path.size() - 1), suffix);
}

Json member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? Json(nullptr) : *it;
}

bool member_is(const Json& object, const char* key, std::string_view word) {
  Json value = member(object, key);
  return value.is_string() && value.get_ref<const std::string&>() == word;
}

Json item(std::string_view kind, Json task_id, Json title, Json source_app) {
  return Json{{"detail", nullptr},
              {"kind", std::string(kind)},
              {"sourceApp", std::move(source_app)},
              {"taskId", std::move(task_id)},
              {"title", std::move(title)}};
}

std::string_view task_kind(std::string_view method, std::string_view path, const Json& data) {
  if (member_is(data, "focusState", "waiting")) return "waiting";
  if (member_is(data, "focusState", "needs_attention")) return "needs_attention";
  if (ends_with_segment(path, "/complete")) return "completed";
  if (member_is(data, "status", "completed")) return "completed";
  if (method == "POST" && is_path(path, "/api/v1/tasks")) return "created";
  return "updated";
}

}  // namespace

std::vector<Json> activity_items(std::string_view method, std::string_view path, const Json& data) {
  std::vector<Json> items;
  if (method == "POST" && is_path(path, "/api/v1/tasks/batch")) {
    if (!data.is_array()) return items;
    for (const Json& task : data) {
      Json title = member(task, "title");
      if (title.is_string()) {
        items.push_back(item("created", member(task, "id"), title, member(task, "sourceApp")));
      }
    }
    return items;
  }
  Json title = member(data, "title");
  if (!title.is_string()) return items;
  if (starts_with(path, "/api/v1/subtasks/")) {
    items.push_back(item("updated", member(data, "taskId"), title, nullptr));
  } else if (method == "POST" && starts_with(path, "/api/v1/tasks/") &&
             ends_with_segment(path, "/subtasks")) {
    items.push_back(item("subtask_added", member(data, "taskId"), title, nullptr));
  } else {
    items.push_back(
        item(task_kind(method, path, data), member(data, "id"), title, member(data, "sourceApp")));
  }
  return items;
}

bool wants_attention_pulse(std::string_view path, const Json& data) {
  return ends_with_segment(path, "/notify") && member_is(data, "focusState", "needs_attention");
}

Json attention_pulse(const Json& data) {
  return Json{{"focusState", member(data, "focusState")},
              {"message", member(data, "attentionMessage")},
              {"sourceApp", member(data, "sourceApp")},
              {"taskId", member(data, "id")},
              {"title", member(data, "title")}};
}

}  // namespace qm::api
