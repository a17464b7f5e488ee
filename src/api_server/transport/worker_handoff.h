#pragma once

#include "api_server/transport/connection.h"
#include "api_server/transport/listener.h"
#include "api_server/transport/loop_connection.h"
#include "api_server/transport/socket.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qm::api {

// An answer a worker could not send in full: the loop sends the rest as the client reads.
struct UnsentAnswer {
  Socket socket;
  HttpReply reply;
  std::size_t sent = 0;
  LoopClock::time_point started;
  WaitingReplies::Hold waiting;
};

// What the workers hand back to the loop, and how many jobs are running; the eventfd wakes it.
class WorkerReturns {
 public:
  explicit WorkerReturns(int fd) : fd_(fd) {}
  ~WorkerReturns();
  WorkerReturns(const WorkerReturns&) = delete;
  WorkerReturns& operator=(const WorkerReturns&) = delete;
  int fd() const { return fd_; }

  void job_started() { running_.fetch_add(1); }
  // The loop is woken for an answer to finish, and once it stops for every job's end.
  void job_finished(std::optional<UnsentAnswer> unsent);
  std::size_t jobs_running() const { return running_.load(); }
  void loop_stopping() { stopping_.store(true); }

  std::vector<UnsentAnswer> take_all();

 private:
  void wake();

  int fd_;
  std::mutex mutex_;
  std::vector<UnsentAnswer> unsent_;
  std::atomic<std::size_t> running_{0};
  std::atomic<bool> stopping_{false};
};

// One request read in full, served on a worker: the route, the hooks, the answer sent as far as
// the socket takes it. The rest goes back to the loop.
struct WorkerJob {
  Socket socket;
  HttpRequest request;
  std::shared_ptr<const ConnectionContext> context;
  SharedTally tally;
  std::shared_ptr<WorkerReturns> returns;

  void run();
};

}  // namespace qm::api
