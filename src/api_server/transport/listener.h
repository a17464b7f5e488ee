#pragma once

#include "api_server/transport/waiting_replies.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace qm::api {

// The stop signal of one listener: an eventfd that wakes the listener's wait, so an
// idle listener sleeps until a connection or the stop arrives. The listener reports back once
// its listening socket is closed (so a new server can bind the port) and, when no connection is
// in progress, once it has let go of everything the server shares.
class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;
  void raise();
  int fd() const { return fd_; }
  // The errno of a failed eventfd, else 0.
  int open_error() const { return open_error_; }

  void report_listener_closed();
  void wait_until_listener_closed();

 private:
  int fd_ = -1;
  int open_error_ = 0;
  std::mutex mutex_;
  std::condition_variable closed_changed_;
  bool listener_closed_ = false;
};

using ShutdownFlag = std::shared_ptr<StopSignal>;

// Connections open, requests in service and the bytes of answers waiting for their readers,
// across every server a state starts.
struct ConnectionTally {
  std::atomic<std::size_t> open{0};
  std::atomic<std::size_t> in_service{0};
  std::shared_ptr<WaitingReplies> waiting = std::make_shared<WaitingReplies>();
};
using SharedTally = std::shared_ptr<ConnectionTally>;

}  // namespace qm::api
