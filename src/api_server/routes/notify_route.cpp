/*
 * Turns a notify body into a focus state set on one task. The body is parsed and its source record
 * built before answer_from_store takes the database lock; the target is then resolved and flagged
 * under that single hold.
 */
#include "api_server/routes/notify_route.h"

#include "api_server/routes/task_routes.h"
#include "support/text.h"

namespace qm::api {
namespace {

constexpr const char* kDefaultState = "needs_attention";

bool names_text(const std::optional<std::string>& value) { return value && !is_blank_unicode(*value); }

}  // namespace

std::optional<SourceWindowMeta> source_record_of(const NotifyBody& body) {
  // Blank texts name nothing, while a pid or cwd counts by being present: {"sourceApp": " "} alone
  // gives no record, {"sourcePid": 7} gives one.
  bool named = names_text(body.source_bundle_id) || names_text(body.source_app) ||
               names_text(body.source_window_title) || body.source_pid.has_value() ||
               body.source_cwd.has_value();
  if (!named) return std::nullopt;
  return SourceWindowMeta{body.source_app, body.source_bundle_id, body.source_window_title, body.source_pid,
                          body.source_cwd};
}

ApiResponse handle_notify_request(const SharedDb& db, const std::optional<std::string>& task_id,
                                  std::string_view body) {
  NotifyBody request;
  if (!is_blank_body(body)) {
    auto read = parse_json_body<NotifyBody>(body);
    if (!read) return invalid_body(read.error());
    request = std::move(read.value());
  }
  // The path's id wins over the body's taskId; with neither, the resolver has only the title to go
  // by.
  const std::optional<std::string> identity = task_id ? task_id : request.task_id;
  const std::optional<SourceWindowMeta> source = source_record_of(request);

  return answer_from_store(db, 200, true, [&](Database& database) -> Result<Task> {
    auto target = database.resolve_notify_target(identity, request.title);
    if (!target) return std::move(target).take_error();
    return database.set_focus_state(*target, request.state.value_or(kDefaultState), request.message, source,
                                    request.auto_focus.value_or(true));
  });
}

}  // namespace qm::api
