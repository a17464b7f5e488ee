#pragma once

#include "api_server/transport/api_response.h"
#include "api_server/transport/handler_slot.h"
#include "api_server/transport/http_request.h"
#include "api_server/transport/socket.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qm::api {

// What the route table receives of one authorised request.
struct RouteRequest {
  std::string_view method;  // upper case
  std::string_view path;    // before the first "?", not decoded
  std::optional<std::string_view> query;
  std::string_view body;
  std::uint16_t port;
};

using Dispatcher = std::function<ApiResponse(const RouteRequest&)>;

// Everything a connection thread shares with the server, copied when it starts.
struct ConnectionContext {
  Dispatcher dispatch;
  ChangeCallback notifier;
  SharedHandlerSlot attention;
  SharedHandlerSlot activity;
  std::string token;
  std::uint16_t port = 0;
  HttpReadLimits limits;
};

// Serves exactly one request on the connection, then closes it.
void handle_connection(Socket connection, const ConnectionContext& context);

// The hooks after a changing request, before the reply is written.
void run_change_hooks(const ConnectionContext& context, std::string_view method, std::string_view path,
                      const ApiResponse& response);

}  // namespace qm::api
