#pragma once

#include "api_server/transport/connection.h"
#include "api_server/transport/socket.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace qm::api {

// Connection threads alive at once; above it a new connection is accepted and closed at once,
// so one local process cannot exhaust the application's threads.
inline constexpr std::size_t kMaxLiveConnections = 2048;

using ShutdownFlag = std::shared_ptr<std::atomic<bool>>;
// Connection threads alive, across every server a state starts.
using ConnectionCount = std::shared_ptr<std::atomic<std::size_t>>;

// Accepts without waiting until `shutdown` is set, sleeping 25 ms whenever no connection is
// waiting, and serves each connection on a detached thread of its own.
void run_listener(Socket listener, ShutdownFlag shutdown, ConnectionCount live,
                  std::shared_ptr<const ConnectionContext> context);

// Starts one detached connection thread; false when it cannot be started (the connection is
// then closed at once).
bool start_connection_thread(Socket connection, ConnectionCount live,
                             std::shared_ptr<const ConnectionContext> context);

}  // namespace qm::api
