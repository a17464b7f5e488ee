#pragma once

#include "api_server/transport/epoll_set.h"
#include "api_server/transport/http_response.h"
#include "api_server/transport/loop_connection.h"
#include "api_server/transport/socket.h"

#include <functional>
#include <optional>

namespace qm::api {

// The listening socket of a loop: accepts in turns, and pauses while accepting fails.
class Acceptor {
 public:
  // The listening socket is watched in the set already.
  Acceptor(EpollSet& epoll, Socket listening);

  // Accepts up to a turn's worth of waiting connections, each handed to admit at once.
  void accept_waiting(const std::function<void(Socket)>& admit);
  std::optional<LoopClock::time_point> resumes_at() const { return resumes_; }
  void resume_if_due(LoopClock::time_point now);
  // Stops accepting for good: the port is free for a new server.
  void close();

 private:
  void pause();
  void refuse_with_spare_descriptor();

  EpollSet& epoll_;
  Socket listening_;
  Socket spare_;  // given up when descriptors run out, to accept and refuse one connection
  // Made while descriptors are free: without one, the refusal only accepts, writes and closes
  // (building an answer then may itself need a descriptor, as a sanitizer's checks do).
  const HttpReply busy_;
  std::optional<LoopClock::time_point> resumes_;
};

}  // namespace qm::api
