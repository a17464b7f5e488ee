#include "api_server/transport/connection.h"

#include "api_server/transport/change_hooks.h"
#include "api_server/transport/http_response.h"
#include "api_server/transport/request_guard.h"

namespace qm::api {
namespace {

constexpr std::chrono::milliseconds kIoTimeout{5000};

void answer_error(const Socket& connection, std::uint16_t status, std::string_view code,
                  std::string_view message) {
  write_json_response(connection, status, err_response(status, code, message).body);
}

}  // namespace

void run_change_hooks(const ConnectionContext& context, std::string_view method, std::string_view path,
                      const ApiResponse& response) {
  if (!response.notify && !response.changed_despite_error) return;
  if (context.notifier) context.notifier();
  if (!response.notify || response.status >= 300) return;

  const Json& data = response.hook_data;
  if (context.activity) {
    context.activity->with_callback([&](const JsonCallback& callback) {
      for (const Json& item : activity_items(method, path, data)) callback(item);
    });
  }
  if (context.attention && wants_attention_pulse(path, data)) {
    context.attention->with_callback([&](const JsonCallback& callback) { callback(attention_pulse(data)); });
  }
}

void handle_connection(Socket connection, const ConnectionContext& context) {
  (void)set_nonblocking(connection, false);
  set_read_timeout(connection, kIoTimeout);
  set_write_timeout(connection, kIoTimeout);
  set_no_delay(connection);

  HttpReadResult read = read_http_request(connection, context.limits);
  if (auto* fault = std::get_if<HttpReadFailure>(&read)) {
    answer_error(connection, fault->status, kBadRequest, fault->message);
    if (fault->unread_input) shut_down_and_drain(connection);
    return;
  }
  const HttpRequest& request = std::get<HttpRequest>(read);

  if (is_browser_borne(request.headers, context.port)) {
    answer_error(connection, 403, kForbidden, "Requests from web pages are not accepted; use a local client");
    return;
  }
  if (!bearer_token_matches(request.headers, context.token)) {
    answer_error(connection, 401, kUnauthorized, "Missing or invalid Bearer token");
    return;
  }

  std::string_view target = request.target;
  std::size_t question = target.find('?');
  RouteRequest route{request.method, target.substr(0, question), std::nullopt, request.body, context.port};
  if (question != std::string_view::npos) route.query = target.substr(question + 1);

  ApiResponse response = context.dispatch(route);
  run_change_hooks(context, route.method, route.path, response);
  write_json_response(connection, response.status, response.body);
}

}  // namespace qm::api
