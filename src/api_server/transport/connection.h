#pragma once

#include "api_server/transport/api_response.h"
#include "api_server/transport/handler_slot.h"
#include "api_server/transport/http_request.h"
#include "api_server/transport/http_response.h"

#include <chrono>
#include <cstddef>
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
// The answer to a request that needs no wait for a lock or a slow read, or none: such answers
// cost less than handing the request to a worker.
using QuickDispatcher = std::function<std::optional<ApiResponse>(const RouteRequest&)>;

// Connections still sending their request cost a descriptor and their bytes, no thread: many
// may wait. Requests read in full wait for a worker and hold their answer until it is sent.
inline constexpr std::size_t kMaxOpenConnections = 8192;
inline constexpr std::size_t kMaxRequestsInService = 2048;
inline constexpr std::size_t kMaxWaitingReplyBytes = std::size_t{256} << 20;

struct ConnectionLimits {
  std::size_t open = kMaxOpenConnections;
  std::size_t in_service = kMaxRequestsInService;
  // Bounds every single write, and the whole answer, so a slow reader cannot hold it for ever.
  std::chrono::milliseconds write_timeout{5000};
  std::chrono::milliseconds answer_deadline{20000};
  // Bytes of answers waiting for their readers, each counted once however many send it; past
  // it, new requests are answered 503 until readers take them or go.
  std::size_t waiting_reply_bytes = kMaxWaitingReplyBytes;
};

// Everything a server's connections share, copied when it starts.
struct ConnectionContext {
  Dispatcher dispatch;
  QuickDispatcher dispatch_at_once;  // empty: every request goes to a worker
  ChangeCallback notifier;
  SharedHandlerSlot attention;
  SharedHandlerSlot activity;
  std::string token;
  std::uint16_t port = 0;
  HttpReadLimits limits;
  ConnectionLimits connection_limits;
};

// The whole reply to one request read in full: the guards, the route, the change hooks (which run
// before this returns), rendered. A route or hook that throws passes the exception on.
HttpReply answer_request(const HttpRequest& request, const ConnectionContext& context);

// The same reply when the guards refuse the request or dispatch_at_once answers it; none when the
// request must wait for a worker.
std::optional<HttpReply> answer_at_once(const HttpRequest& request, const ConnectionContext& context);

// The reply to a request that could not be read.
HttpReply answer_read_failure(const HttpReadFailure& failure);

// The reply when the server holds as many connections or requests as it takes.
HttpReply answer_busy();

// The hooks after a changing request, before the reply is written.
void run_change_hooks(const ConnectionContext& context, std::string_view method, std::string_view path,
                      const ApiResponse& response);

}  // namespace qm::api
