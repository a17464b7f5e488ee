#pragma once

#include "api_server/transport/connection.h"
#include "api_server/transport/connection_timers.h"
#include "api_server/transport/epoll_set.h"
#include "api_server/transport/listener.h"
#include "api_server/transport/loop_connection.h"
#include "api_server/transport/socket.h"
#include "api_server/transport/worker_handoff.h"
#include "api_server/transport/worker_pool.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace qm::api {

// The connections a loop holds, each through its phases: its request read within the limits
// and deadlines, handed to a worker or answered here, the answer sent, the rest of the input
// dropped. Keeps the tally of open and in-service connections.
class ConnectionPhases {
 public:
  ConnectionPhases(EpollSet& epoll, SharedTally tally, std::shared_ptr<const ConnectionContext> context,
                   std::shared_ptr<WorkerReturns> returns);

  void admit(Socket socket);
  void on_event(std::uint64_t key);
  // Adopts the answers the workers could not send in full.
  void adopt_unsent_answers();
  void time_out_due(LoopClock::time_point now);
  void close_connection(std::uint64_t key);

  bool empty() const { return connections_.empty(); }
  std::optional<LoopClock::time_point> next_timer() const { return timers_.earliest(); }

 private:
  void refuse(Socket socket);
  bool make_room();
  void time_out(std::uint64_t key, LoopConnection& c, LoopClock::time_point now);
  void read_request(std::uint64_t key, LoopConnection& c);
  void hand_over(std::uint64_t key, LoopConnection& c);
  bool better_at_a_worker();
  bool answer_here(std::uint64_t key, LoopConnection& c, const HttpRequest& request);
  void answer_failure(std::uint64_t key, LoopConnection& c, const HttpReadFailure& failure);
  void start_sending(std::uint64_t key, LoopConnection& c, HttpReply reply, bool drain_after_reply);
  void send_reply(std::uint64_t key, LoopConnection& c);
  void finish_reply(std::uint64_t key, LoopConnection& c);
  void drain_input(std::uint64_t key, LoopConnection& c);

  EpollSet& epoll_;
  SharedTally tally_;
  std::shared_ptr<const ConnectionContext> context_;
  std::shared_ptr<WorkerReturns> returns_;
  std::map<std::uint64_t, LoopConnection> connections_;
  // The connections still reading their request head, oldest first: at the cap the oldest makes
  // room, so a flood of idle sockets cannot keep clients out.
  std::set<std::uint64_t> reading_heads_;
  ConnectionTimers timers_;
  std::uint64_t next_key_ = kFirstConnectionKey;
  std::size_t refusing_ = 0;
  // Last, so its workers end before what their jobs use.
  WorkerPool workers_;
};

}  // namespace qm::api
