#include "api_server/transport/connection_loop.h"

#include "api_server/transport/acceptor.h"
#include "api_server/transport/connection_phases.h"
#include "api_server/transport/epoll_set.h"
#include "api_server/transport/worker_handoff.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <utility>

namespace qm::api {
namespace {

// Descriptors the rest of the application may hold beside the server's connections.
constexpr std::size_t kDescriptorsBesideConnections = 1024;

}  // namespace

struct ConnectionLoop::State {
  State(EpollSet epoll_set, Socket listening, ShutdownFlag stop, SharedTally tally,
        std::shared_ptr<const ConnectionContext> context, std::shared_ptr<WorkerReturns> worker_returns)
      : epoll(std::move(epoll_set)),
        shutdown(std::move(stop)),
        returns(worker_returns),
        acceptor(epoll, std::move(listening)),
        phases(epoll, std::move(tally), std::move(context), std::move(worker_returns)) {}

  EpollSet epoll;
  ShutdownFlag shutdown;
  std::shared_ptr<WorkerReturns> returns;
  Acceptor acceptor;
  ConnectionPhases phases;
  bool stopping = false;

  int wait_milliseconds() const {
    std::optional<LoopClock::time_point> next = phases.next_timer();
    const auto resumes = acceptor.resumes_at();
    if (resumes && (!next || *resumes < *next)) next = resumes;
    if (!next) return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - LoopClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
  }

  void expire_timers() {
    const auto now = LoopClock::now();
    acceptor.resume_if_due(now);
    phases.time_out_due(now);
  }

  void on_stop() {
    stopping = true;
    returns->loop_stopping();
    epoll.remove(shutdown->fd());
    acceptor.close();
    // Connections in progress are served on after the stop returns; without any, the stop
    // waits until the loop has let go of everything the server shares.
    if (!phases.empty() || returns->jobs_running() != 0) shutdown->report_listener_closed();
  }

  void handle(const epoll_event& event) {
    switch (event.data.u64) {
      case kListenerKey:
        acceptor.accept_waiting([this](Socket socket) { phases.admit(std::move(socket)); });
        return;
      case kStopKey:
        on_stop();
        return;
      case kFinishedKey:
        phases.adopt_unsent_answers();
        return;
      default:
        phases.on_event(event.data.u64);
    }
  }

  bool served_to_the_end() {
    if (!stopping || !phases.empty() || returns->jobs_running() != 0) return false;
    phases.adopt_unsent_answers();  // a job may have handed one back just before it ended
    return phases.empty();
  }

  void run() {
    epoll_event events[64];
    while (!served_to_the_end()) {
      int n = epoll.wait(events, 64, wait_milliseconds());
      for (int i = 0; i < n; ++i) {
        try {
          handle(events[i]);
        } catch (...) {
          // Out of memory with one connection: drop that one, keep serving the rest.
          if (events[i].data.u64 >= kFirstConnectionKey) phases.close_connection(events[i].data.u64);
        }
      }
      expire_timers();
    }
  }
};

Result<std::unique_ptr<ConnectionLoop>> ConnectionLoop::create(
    Socket listening, ShutdownFlag shutdown, SharedTally tally,
    std::shared_ptr<const ConnectionContext> context) {
  // The usual default of 1,024 descriptors would stop the server long before its cap.
  allow_open_descriptors(context->connection_limits.open + kDescriptorsBesideConnections);
  EpollSet epoll(Socket(::epoll_create1(EPOLL_CLOEXEC)));
  if (!epoll.valid()) return err(system_error_text(errno));
  int finished_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (finished_fd < 0) return err(system_error_text(errno));
  auto returns = std::make_shared<WorkerReturns>(finished_fd);
  if (shutdown->fd() < 0) return err("stop signal: " + system_error_text(shutdown->open_error()));
  if (!epoll.watch(listening.fd(), kListenerKey, EPOLLIN) ||
      !epoll.watch(shutdown->fd(), kStopKey, EPOLLIN) || !epoll.watch(finished_fd, kFinishedKey, EPOLLIN)) {
    return err(system_error_text(errno));
  }
  auto state = std::make_unique<State>(std::move(epoll), std::move(listening), std::move(shutdown),
                                       std::move(tally), std::move(context), std::move(returns));
  return std::unique_ptr<ConnectionLoop>(new ConnectionLoop(std::move(state)));
}

ConnectionLoop::ConnectionLoop(std::unique_ptr<State> state) : state_(std::move(state)) {}

ConnectionLoop::~ConnectionLoop() { release(); }

void ConnectionLoop::run() {
  try {
    state_->run();
  } catch (...) {
    // What escapes the per-connection guard ends the listener; its connections close with it.
  }
  release();
}

void ConnectionLoop::release() {
  if (!state_) return;
  ShutdownFlag shutdown = state_->shutdown;
  state_.reset();
  if (shutdown) shutdown->report_listener_closed();
}

}  // namespace qm::api
