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

// The stop signal of one listener: a flag, and an eventfd that wakes the listener's wait, so an
// idle listener sleeps until a connection or the stop arrives.
class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;
  void raise();
  bool raised() const { return raised_.load(); }
  int fd() const { return fd_; }

 private:
  std::atomic<bool> raised_{false};
  int fd_ = -1;
};

using ShutdownFlag = std::shared_ptr<StopSignal>;
// Connection threads alive, across every server a state starts.
using ConnectionCount = std::shared_ptr<std::atomic<std::size_t>>;

// Accepts until `shutdown` is raised, sleeping while no connection is waiting, and serves each
// connection on a detached thread of its own.
void run_listener(Socket listener, ShutdownFlag shutdown, ConnectionCount live,
                  std::shared_ptr<const ConnectionContext> context);

// Starts one detached connection thread; false when it cannot be started (the connection is
// then closed at once).
bool start_connection_thread(Socket connection, ConnectionCount live,
                             std::shared_ptr<const ConnectionContext> context);

}  // namespace qm::api
