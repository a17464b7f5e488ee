/*
 * Ties the JSON keys of each request body to struct members through one static table per type, and
 * reads the batch body, which has two accepted shapes, with a cursor. The batch reader first walks
 * the whole value for syntax, then tries the wrapped shape and the bare array on the same text,
 * and last looks for trailing content. Faults come back as text, which the route handlers pass to
 * invalid_body for a 400 answer.
 */
#include "api_server/routes/request_bodies.h"

namespace qm::api {

// The pointer only selects the overload by its type and is not read. The table is a function-local
// static, built once on the first call even when several threads arrive together.
const json::Record<ApiCreateTaskRequest>& json_record(const ApiCreateTaskRequest*) {
  using R = ApiCreateTaskRequest;
  // The nested fields land inside `task` although the JSON object is flat, so the handler can copy
  // that member as the store's input.
  static const json::Record<R> record(
      "ApiCreateTaskRequest",
      {json::nested_field("title", &R::task, &CreateTaskInput::title),
       json::nested_field("priority", &R::task, &CreateTaskInput::priority),
       json::nested_field("estimatedMin", &R::task, &CreateTaskInput::estimated_min),
       json::nested_field("startAt", &R::task, &CreateTaskInput::start_at),
       json::nested_field("dueAt", &R::task, &CreateTaskInput::due_at),
       json::nested_field("notes", &R::task, &CreateTaskInput::notes),
       json::field("scheduledDate", &R::scheduled_date),
       json::field("subtasks", &R::subtasks, [] { return std::vector<std::string>{}; })});
  return record;
}

const json::Record<ApiUpdateTaskBody>& json_record(const ApiUpdateTaskBody*) {
  using R = ApiUpdateTaskBody;
  static const json::Record<R> record(
      "ApiUpdateTaskBody",
      {json::field("title", &R::title), json::field("priority", &R::priority),
       json::field("estimatedMin", &R::estimated_min), json::field("startAt", &R::start_at),
       json::field("dueAt", &R::due_at), json::field("notes", &R::notes),
       json::field("scheduledDate", &R::scheduled_date)});
  return record;
}

const json::Record<CompleteBody>& json_record(const CompleteBody*) {
  static const json::Record<CompleteBody> record("CompleteBody",
                                                 {json::field("completed", &CompleteBody::completed)});
  return record;
}

const json::Record<DeferBody>& json_record(const DeferBody*) {
  static const json::Record<DeferBody> record("DeferBody", {json::field("mode", &DeferBody::mode)});
  return record;
}

const json::Record<AddSubtaskBody>& json_record(const AddSubtaskBody*) {
  static const json::Record<AddSubtaskBody> record("AddSubtaskBody",
                                                   {json::field("title", &AddSubtaskBody::title)});
  return record;
}

const json::Record<NotifyBody>& json_record(const NotifyBody*) {
  using R = NotifyBody;
  static const json::Record<R> record(
      "NotifyBody",
      {json::field("taskId", &R::task_id), json::field("title", &R::title), json::field("state", &R::state),
       json::field("message", &R::message), json::field("autoFocus", &R::auto_focus),
       json::field("sourceApp", &R::source_app), json::field("sourceBundleId", &R::source_bundle_id),
       json::field("sourceWindowTitle", &R::source_window_title), json::field("sourcePid", &R::source_pid),
       json::field("sourceCwd", &R::source_cwd)});
  return record;
}

ApiResponse invalid_body(std::string_view reader_text) {
  return err_response(400, kBadRequest, "Invalid JSON body: " + std::string(reader_text));
}

// Other Unicode blanks, such as a no-break space, count as content here and go on to the parser.
bool is_blank_body(std::string_view body) {
  for (char c : body) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

namespace {

constexpr int kBatchNestingLimit = 128;
constexpr const char* kBatchMismatch = "data did not match any variant of untagged enum BatchCreateRequest";

using Items = std::vector<ApiCreateTaskRequest>;

// {"tasks": [...]}: other keys ignored, `tasks` required and allowed once.
bool read_wrapped(std::string_view text, Items& items) {
  json::JsonCursor c(text);
  if (!c.begin_object("struct Wrapped")) return false;
  bool seen = false;
  std::string key;
  bool more;
  while (c.next_member(key, more) && more) {
    if (key != "tasks") {
      if (!c.skip_value()) return false;
      continue;
    }
    // A second "tasks" refuses the whole shape; it neither replaces nor extends the first list.
    if (seen) return false;
    seen = true;
    if (!json::Codec<Items>::read(c, items)) return false;
  }
  // The loop ends at the closing brace and on a fault alike, so failed() tells them apart; {} ends
  // cleanly but is refused because `seen` is still false.
  return !c.failed() && seen;
}

bool read_bare(std::string_view text, Items& items) {
  json::JsonCursor c(text);
  return json::Codec<Items>::read(c, items);
}

}  // namespace

Result<Items> parse_batch_body(std::string_view body) {
  // Checked whole first, as the shape is known only after trying (syntax faults outrank a shape
  // that does not match); this step alone limits nesting.
  json::JsonCursor whole(body);
  // The kind must be looked at before skip_value moves the cursor past the value.
  bool is_object = whole.peek_kind() == json::Next::Object;
  if (!whole.skip_value(kBatchNestingLimit)) {
    return err(whole.failure().text + json::position_suffix(body, whole.failure().offset));
  }
  // Cut at the end of the first value: for "[] x" the shape readers see "[]" and the "x" is left
  // for expect_end below.
  std::string_view text = body.substr(0, whole.offset());
  Items items;
  bool matched = is_object && read_wrapped(text, items);
  if (!matched) {
    // read_wrapped may have filled some items before it failed, and they must not mix with the
    // second try.
    items.clear();
    matched = read_bare(text, items);
  }
  if (!matched) return err(std::string(kBatchMismatch));
  // Trailing content is reported only after the shape has matched, so "{} x" answers with the
  // mismatch text and "[] x" with the position of the fault.
  if (!whole.expect_end()) {
    return err(whole.failure().text + json::position_suffix(body, whole.failure().offset));
  }
  return items;
}

}  // namespace qm::api
