#pragma once

#include "api_server/transport/connection.h"
#include "api_server/transport/listener.h"
#include "api_server/transport/socket.h"
#include "support/result.h"

#include <memory>

namespace qm::api {

// One thread's epoll loop for a server: it accepts, reads each request within the limits and
// deadlines, hands requests read in full to a few workers, and writes their answers, so an idle
// or slow client costs a descriptor and its bytes, not a thread.
class ConnectionLoop {
 public:
  // Sets up the loop and its workers; the error is the system's text.
  static Result<std::unique_ptr<ConnectionLoop>> create(Socket listening, ShutdownFlag shutdown,
                                                        SharedTally tally,
                                                        std::shared_ptr<const ConnectionContext> context);
  ~ConnectionLoop();
  ConnectionLoop(const ConnectionLoop&) = delete;
  ConnectionLoop& operator=(const ConnectionLoop&) = delete;

  // Accepts until the stop is raised, then closes the listening socket and serves the
  // connections it holds to their end. Never throws.
  void run();

 private:
  struct State;
  explicit ConnectionLoop(std::unique_ptr<State> state);
  // Closes everything, workers included, then lets a waiting stop return.
  void release();
  std::unique_ptr<State> state_;
};

}  // namespace qm::api
