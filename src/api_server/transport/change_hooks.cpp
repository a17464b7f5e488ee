/*
 * Turns the texts of a changed record into the payloads for the activity feed and the attention
 * pulse. The request's method and path, together with the record's focus state and status, decide
 * which kind of item is made, and a result of the wrong shape or without a title yields no item.
 * Both payload types are plain structs written out through a static field table. Nothing here
 * keeps state between requests beyond those tables.
 */
#include "api_server/transport/change_hooks.h"

#include "support/json_record.h"

#include <optional>
#include <string>

namespace qm::api {
namespace {

// `path` is `name`, or `name` followed by one "/".
bool is_path(std::string_view path, std::string_view name) {
  // The length test comes before back(), so an empty path is never indexed. With the name
  // "/api/v1/tasks" (13 characters), "/api/v1/tasks/" matches at 14, while "/api/v1/tasks/7" is
  // too long.
  return path == name || (path.size() == name.size() + 1 && path.starts_with(name) && path.back() == '/');
}

// `path` ends with `suffix`, optionally followed by one "/".
bool ends_with_segment(std::string_view path, std::string_view suffix) {
  if (path.ends_with(suffix)) return true;
  // One slash is dropped before the second try: "/api/v1/tasks/7/complete/" is compared as
  // "/api/v1/tasks/7/complete". Two trailing slashes do not match.
  return !path.empty() && path.back() == '/' && path.substr(0, path.size() - 1).ends_with(suffix);
}

// The payloads of "ai-activity" and "focus-attention-pulse", keys in the order the pages read them.
struct ActivityItem {
  std::string kind;
  std::optional<std::string> task_id;
  std::string title;
  std::optional<std::string> source_app;
  std::optional<std::string> detail;
};

// The unnamed pointer is never read; its type alone selects this overload over the one for the
// other payload. The table is built on the first call and shared afterwards, and it maps member
// names to the keys on the wire, such as task_id to "taskId".
const json::Record<ActivityItem>& json_record(const ActivityItem*) {
  using I = ActivityItem;
  static const json::Record<I> record("ActivityItem", {
                                                          json::field("kind", &I::kind),
                                                          json::field("taskId", &I::task_id),
                                                          json::field("title", &I::title),
                                                          json::field("sourceApp", &I::source_app),
                                                          json::field("detail", &I::detail),
                                                      });
  return record;
}

// attention_pulse fills these by position, so reordering the members would put texts under the
// wrong keys without a compile error, as all five share one type.
struct AttentionPulse {
  std::optional<std::string> task_id, title, focus_state, message, source_app;
};

const json::Record<AttentionPulse>& json_record(const AttentionPulse*) {
  using P = AttentionPulse;
  static const json::Record<P> record("AttentionPulse", {
                                                            json::field("taskId", &P::task_id),
                                                            json::field("title", &P::title),
                                                            json::field("focusState", &P::focus_state),
                                                            json::field("message", &P::message),
                                                            json::field("sourceApp", &P::source_app),
                                                        });
  return record;
}

// An absent field equals no word, so callers need not test for presence first.
bool field_is(const std::optional<std::string>& field, std::string_view word) {
  return field && *field == word;
}

// The one record of a result that is not a list; none for a list or no record.
const HookRecord* single_record(const HookData& data) {
  return data.list || data.records.empty() ? nullptr : &data.records.front();
}

// Every item made here leaves detail absent.
json::Text item(std::string_view kind, std::optional<std::string> task_id, std::string title,
                std::optional<std::string> source_app) {
  return json::record_text(ActivityItem{std::string(kind), std::move(task_id), std::move(title),
                                        std::move(source_app), std::nullopt});
}

// The order of the tests is the precedence. Focus state beats the path: a request to
// ".../complete" whose record comes back as "waiting" is reported as "waiting", not "completed".
// Only a POST to the task collection itself counts as "created", and whatever is left is
// "updated".
std::string_view task_kind(std::string_view method, std::string_view path, const HookRecord& data) {
  if (field_is(data.focus_state, "waiting")) return "waiting";
  if (field_is(data.focus_state, "needs_attention")) return "needs_attention";
  if (ends_with_segment(path, "/complete")) return "completed";
  if (field_is(data.status, "completed")) return "completed";
  if (method == "POST" && is_path(path, "/api/v1/tasks")) return "created";
  return "updated";
}

}  // namespace

std::vector<json::Text> activity_items(std::string_view method, std::string_view path, const HookData& data) {
  std::vector<json::Text> items;
  if (method == "POST" && is_path(path, "/api/v1/tasks/batch")) {
    // A batch result that is not a list gives no items. Within a list, a record without a title is
    // skipped and the others still get theirs.
    if (!data.list) return items;
    for (const HookRecord& task : data.records) {
      if (task.title) {
        items.push_back(item("created", task.id, *task.title, task.source_app));
      }
    }
    return items;
  }
  // Outside the batch route a list gives no items, since there is no single record to describe.
  const HookRecord* record = single_record(data);
  if (record == nullptr || !record->title) return items;
  const std::string& title = *record->title;
  if (path.starts_with("/api/v1/subtasks/")) {
    // The record is a subtask, so the item carries the task it belongs to, not the subtask's own
    // id, beside the subtask's title.
    items.push_back(item("updated", record->task_id, title, std::nullopt));
  } else if (method == "POST" && path.starts_with("/api/v1/tasks/") && ends_with_segment(path, "/subtasks")) {
    items.push_back(item("subtask_added", record->task_id, title, std::nullopt));
  } else {
    // The record is the task itself here, so its own id becomes the item's task id.
    items.push_back(item(task_kind(method, path, *record), record->id, title, record->source_app));
  }
  return items;
}

bool wants_attention_pulse(std::string_view path, const HookData& data) {
  // May be null for a list or an empty result; the null test below must stay ahead of the focus
  // state test.
  const HookRecord* record = single_record(data);
  return ends_with_segment(path, "/notify") && record != nullptr &&
         field_is(record->focus_state, "needs_attention");
}

json::Text attention_pulse(const HookData& data) {
  const HookRecord* record = single_record(data);
  // Stands in when there is no single record, so every field of the pulse is absent instead of a
  // null being dereferenced. It must live as long as the reference bound to it.
  HookRecord none;
  const HookRecord& r = record != nullptr ? *record : none;
  return json::record_text(AttentionPulse{r.id, r.title, r.focus_state, r.attention_message, r.source_app});
}

}  // namespace qm::api
