/*
 * Takes one request through the guards, the dispatcher and the change hooks, and renders the
 * reply. Two entry points share that path: one always dispatches an accepted request, the other
 * may decline so that the caller can pass the request on. The hooks run before rendering in both,
 * and refusals never reach the dispatcher or the hooks.
 */
#include "api_server/transport/connection.h"

#include "api_server/transport/change_hooks.h"
#include "api_server/transport/http_response.h"
#include "api_server/transport/request_guard.h"

#include <variant>

namespace qm::api {
namespace {

HttpReply error_reply(std::uint16_t status, std::string_view code, std::string_view message) {
  return render_json_response(status, err_response(status, code, message).body);
}

}  // namespace

void run_change_hooks(const ConnectionContext& context, std::string_view method, std::string_view path,
                      const ApiResponse& response) {
  // Either flag is enough to call the notifier, but the activity and attention hooks also need
  // notify and a status below 300. A partly stored batch that failed therefore stops after the
  // notifier.
  if (!response.notify && !response.changed_despite_error) return;
  if (context.notifier) context.notifier();
  if (!response.notify || response.status >= 300) return;

  const HookData& data = response.hook_data;
  if (context.activity) {
    // The items are built inside the lambda, so they cost nothing unless the slot runs it.
    context.activity->with_callback([&](const PayloadCallback& callback) {
      for (const json::Text& item : activity_items(method, path, data)) callback(item);
    });
  }
  if (context.attention && wants_attention_pulse(path, data)) {
    context.attention->with_callback(
        [&](const PayloadCallback& callback) { callback(attention_pulse(data)); });
  }
}

namespace {

// The refusal of the guards, or the request as the routes see it.
std::variant<HttpReply, RouteRequest> guarded_route(const HttpRequest& request,
                                                    const ConnectionContext& context) {
  // Checked before the token, so a browser's request gets 403 even with a valid one.
  if (is_browser_borne(request.headers, context.port)) {
    return error_reply(403, kForbidden, "Requests from web pages are not accepted; use a local client");
  }
  if (!bearer_token_matches(request.headers, context.token)) {
    return error_reply(401, kUnauthorized, "Missing or invalid Bearer token");
  }
  std::string_view target = request.target;
  std::size_t question = target.find('?');
  // Without a "?" the npos length takes the whole target as the path. For "/api/v1/tasks?a=1" the
  // path is "/api/v1/tasks" and the query "a=1"; a bare trailing "?" gives an empty query, not an
  // absent one. The route holds views, so the request must outlive it.
  RouteRequest route{request.method, target.substr(0, question), std::nullopt, request.body, context.port};
  if (question != std::string_view::npos) route.query = target.substr(question + 1);
  return route;
}

HttpReply finish_answer(const ConnectionContext& context, const RouteRequest& route,
                        const ApiResponse& response) {
  run_change_hooks(context, route.method, route.path, response);
  return render_json_response(response.status, response.body);
}

}  // namespace

HttpReply answer_request(const HttpRequest& request, const ConnectionContext& context) {
  auto route = guarded_route(request, context);
  if (auto* refusal = std::get_if<HttpReply>(&route)) return std::move(*refusal);
  const RouteRequest& guarded = std::get<RouteRequest>(route);
  return finish_answer(context, guarded, context.dispatch(guarded));
}

std::optional<HttpReply> answer_at_once(const HttpRequest& request, const ConnectionContext& context) {
  // Leaves before the guards run; the caller's later answer_request applies them.
  if (!context.dispatch_at_once) return std::nullopt;
  auto route = guarded_route(request, context);
  // A refusal needs no dispatcher, so it counts as an answer made at once.
  if (auto* refusal = std::get_if<HttpReply>(&route)) return std::move(*refusal);
  const RouteRequest& guarded = std::get<RouteRequest>(route);
  std::optional<ApiResponse> response = context.dispatch_at_once(guarded);
  // No hook has run by now, so when the request is answered later through answer_request its hooks
  // are not run twice.
  if (!response) return std::nullopt;
  return finish_answer(context, guarded, *response);
}

HttpReply answer_read_failure(const HttpReadFailure& failure) {
  // The status varies with the failure while the code in the body stays the same.
  return error_reply(failure.status, kBadRequest, failure.message);
}

HttpReply answer_busy() {
  return error_reply(503, kServiceUnavailable, "too many connections; try again later");
}

}  // namespace qm::api
