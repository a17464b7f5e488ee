/*
 * Carries a served request from a worker back to the event loop. The job answers and sends what
 * fits, then either closes the connection itself or queues the unsent rest and wakes the loop
 * through the eventfd.
 */
#include "api_server/transport/worker_handoff.h"

#include "api_server/transport/nonblocking_io.h"

#include <cstdint>
#include <unistd.h>
#include <utility>

namespace qm::api {

WorkerReturns::~WorkerReturns() { ::close(fd_); }

void WorkerReturns::job_finished(std::optional<UnsentAnswer> unsent) {
  const bool handed_back = unsent.has_value();
  if (handed_back) {
    std::lock_guard lock(mutex_);
    unsent_.push_back(std::move(*unsent));
  }
  // Follows the push, so a count of zero means that finished jobs have already queued their
  // answers.
  running_.fetch_sub(1);
  if (handed_back || stopping_.load()) wake();
}

std::vector<UnsentAnswer> WorkerReturns::take_all() {
  // Clears the eventfd before taking the queue. In the reverse order, an answer queued in between
  // could lose its wake-up and be left waiting.
  std::uint64_t count = 0;
  (void)!::read(fd_, &count, sizeof count);
  std::lock_guard lock(mutex_);
  return std::exchange(unsent_, {});
}

void WorkerReturns::wake() {
  std::uint64_t one = 1;
  (void)!::write(fd_, &one, sizeof one);
}

void WorkerJob::run() {
  std::optional<UnsentAnswer> unsent;
  try {
    HttpReply reply = answer_request(request, *context);
    const auto started = LoopClock::now();
    auto sent = send_what_fits(socket, reply, 0);
    if (sent && *sent < reply.size()) {
      WaitingReplies::Hold waiting = tally->waiting->hold(reply);
      unsent = UnsentAnswer{std::move(socket), std::move(reply), *sent, started, std::move(waiting)};
    }
  } catch (...) {
    // A failing route or hook ends its own request only: closed without a reply.
  }
  // Sent in full, peer failed or exception thrown: the connection ends here and leaves both
  // counts. An unsent answer stays counted, since its connection remains open.
  if (!unsent) {
    tally->open.fetch_sub(1);
    tally->in_service.fetch_sub(1);
    socket.close();
  }
  returns->job_finished(std::move(unsent));
}

}  // namespace qm::api
