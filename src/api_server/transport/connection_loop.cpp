#include "api_server/transport/connection_loop.h"

#include "api_server/transport/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qm::api {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::uint64_t kListenerKey = 0;
constexpr std::uint64_t kStopKey = 1;
constexpr std::uint64_t kFinishedKey = 2;
constexpr std::uint64_t kFirstConnectionKey = 3;

// The routes serialise on the database lock; a few workers keep one slow route from stalling all,
// and they send the answers, most of which fit the socket's buffer at once.
constexpr std::size_t kWorkers = 4;
// Reads or writes per connection and turn, so one fast sender cannot starve the others.
constexpr int kPiecesPerTurn = 16;
constexpr int kAcceptsPerTurn = 64;
constexpr auto kAcceptPause = 25ms;
// Refused connections wait to read their 503 while we drain what they send, up to this many.
constexpr std::size_t kMaxRefusing = 256;
// Descriptors the rest of the application may hold beside the server's connections.
constexpr std::size_t kDescriptorsBesideConnections = 1024;
// After an answer to a request not read in full: how long and how much we drop of the rest.
constexpr auto kDrainTime = 2s;
constexpr auto kDrainIdle = 250ms;
constexpr std::size_t kDrainBytes = 16u << 20;

enum class Phase { reading, sending, draining };

struct Connection {
  Socket socket;
  Phase phase = Phase::reading;
  HttpRequestReader reader;
  Clock::time_point deadline;    // of the phase as a whole
  Clock::time_point idle_limit;  // no progress by then ends the phase
  std::optional<Clock::time_point> expiry;
  std::uint32_t watched_events = 0;
  bool watched = false;
  std::string reply;
  std::size_t sent = 0;
  bool drain_after_reply = false;
  std::size_t drained = 0;
  bool refused = false;
  bool in_service = false;
};

// An answer a worker could not send in full: the loop sends the rest as the client reads.
struct UnsentAnswer {
  Socket socket;
  std::string reply;
  std::size_t sent = 0;
  Clock::time_point started;
};

// What the workers hand back to the loop, and how many jobs are running; the eventfd wakes it.
class WorkerReturns {
 public:
  explicit WorkerReturns(int fd) : fd_(fd) {}
  ~WorkerReturns() { ::close(fd_); }
  WorkerReturns(const WorkerReturns&) = delete;
  WorkerReturns& operator=(const WorkerReturns&) = delete;
  int fd() const { return fd_; }

  void job_started() { running_.fetch_add(1); }
  // The loop is woken for an answer to finish, and once it stops for every job's end.
  void job_finished(std::optional<UnsentAnswer> unsent) {
    const bool handed_back = unsent.has_value();
    if (handed_back) {
      std::lock_guard lock(mutex_);
      unsent_.push_back(std::move(*unsent));
    }
    running_.fetch_sub(1);
    if (handed_back || stopping_.load()) wake();
  }
  std::size_t jobs_running() const { return running_.load(); }
  void loop_stopping() { stopping_.store(true); }

  std::vector<UnsentAnswer> take_all() {
    std::uint64_t count = 0;
    (void)!::read(fd_, &count, sizeof count);
    std::lock_guard lock(mutex_);
    return std::exchange(unsent_, {});
  }

 private:
  void wake() {
    std::uint64_t one = 1;
    (void)!::write(fd_, &one, sizeof one);
  }

  int fd_;
  std::mutex mutex_;
  std::vector<UnsentAnswer> unsent_;
  std::atomic<std::size_t> running_{0};
  std::atomic<bool> stopping_{false};
};

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Sends what the socket takes without waiting; nullopt when the peer failed.
std::optional<std::size_t> send_what_fits(const Socket& socket, std::string_view bytes, std::size_t sent) {
  while (sent < bytes.size()) {
    ssize_t n = ::send(socket.fd(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (would_block(errno)) break;
      return std::nullopt;
    }
    sent += static_cast<std::size_t>(n);
  }
  return sent;
}

// One request read in full, served on a worker: the route, the hooks, the answer sent as far as
// the socket takes it. The rest goes back to the loop.
struct WorkerJob {
  Socket socket;
  HttpRequest request;
  std::shared_ptr<const ConnectionContext> context;
  SharedTally tally;
  std::shared_ptr<WorkerReturns> returns;

  void run() {
    std::optional<UnsentAnswer> unsent;
    try {
      std::string reply = answer_request(request, *context);
      const auto started = Clock::now();
      auto sent = send_what_fits(socket, reply, 0);
      if (sent && *sent < reply.size())
        unsent = UnsentAnswer{std::move(socket), std::move(reply), *sent, started};
    } catch (...) {
      // A failing route or hook ends its own request only: closed without a reply.
    }
    if (!unsent) {
      tally->open.fetch_sub(1);
      tally->in_service.fetch_sub(1);
      socket.close();
    }
    returns->job_finished(std::move(unsent));
  }
};

void reset_on_close(const Socket& socket) {
  linger hard{1, 0};
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
}

// Drops what a refused client has sent so far, so that closing does not reset the connection.
void discard_waiting_input(const Socket& socket) {
  char buffer[kReadPiece];
  for (int i = 0; i < kPiecesPerTurn; ++i) {
    if (::recv(socket.fd(), buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return;
  }
}

}  // namespace

struct ConnectionLoop::State {
  Socket epoll;
  Socket listening;
  Socket spare;  // given up when descriptors run out, to accept and refuse one connection
  ShutdownFlag shutdown;
  SharedTally tally;
  std::shared_ptr<const ConnectionContext> context;
  std::shared_ptr<WorkerReturns> returns;
  std::map<std::uint64_t, Connection> connections;
  std::set<std::pair<Clock::time_point, std::uint64_t>> timers;
  std::uint64_t next_key = kFirstConnectionKey;
  std::size_t refusing = 0;
  std::optional<Clock::time_point> accept_resumes;
  bool stopping = false;
  // Last, so its workers end before what their jobs use.
  std::unique_ptr<WorkerPool> workers;

  // ---- descriptors in the epoll set

  bool watch(int fd, std::uint64_t key, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = key;
    return ::epoll_ctl(epoll.fd(), EPOLL_CTL_ADD, fd, &event) == 0;
  }

  void set_interest(std::uint64_t key, Connection& c, std::uint32_t events) {
    if (c.watched && c.watched_events == events) return;
    epoll_event event{};
    event.events = events;
    event.data.u64 = key;
    if (::epoll_ctl(epoll.fd(), c.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.socket.fd(), &event) == 0) {
      c.watched = true;
      c.watched_events = events;
    }
  }

  void unwatch(Connection& c) {
    if (c.watched) ::epoll_ctl(epoll.fd(), EPOLL_CTL_DEL, c.socket.fd(), nullptr);
    c.watched = false;
  }

  void close_listener() {
    if (!listening.valid()) return;
    ::epoll_ctl(epoll.fd(), EPOLL_CTL_DEL, listening.fd(), nullptr);
    listening.close();
  }

  // ---- timers: each connection has one, the earlier of its phase deadline and idle limit

  void arm_timer(std::uint64_t key, Connection& c) {
    disarm_timer(key, c);
    c.expiry = std::min(c.deadline, c.idle_limit);
    timers.emplace(*c.expiry, key);
  }

  void disarm_timer(std::uint64_t key, Connection& c) {
    if (c.expiry) timers.erase({*c.expiry, key});
    c.expiry.reset();
  }

  int wait_milliseconds() const {
    std::optional<Clock::time_point> next;
    if (!timers.empty()) next = timers.begin()->first;
    if (accept_resumes && (!next || *accept_resumes < *next)) next = accept_resumes;
    if (!next) return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
  }

  void expire_timers() {
    const auto now = Clock::now();
    if (accept_resumes && *accept_resumes <= now) {
      accept_resumes.reset();
      if (listening.valid()) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = kListenerKey;
        ::epoll_ctl(epoll.fd(), EPOLL_CTL_MOD, listening.fd(), &event);
      }
    }
    while (!timers.empty() && timers.begin()->first <= now) {
      const std::uint64_t key = timers.begin()->second;
      timers.erase(timers.begin());
      auto it = connections.find(key);
      if (it == connections.end()) continue;
      it->second.expiry.reset();
      time_out(key, it->second, now);
    }
  }

  void time_out(std::uint64_t key, Connection& c, Clock::time_point now) {
    switch (c.phase) {
      case Phase::reading:
        answer_failure(key, c, c.reader.timed_out(now >= c.deadline));
        return;
      case Phase::sending:
        // A reader too slow for the deadline: drop what is still queued for it.
        reset_on_close(c.socket);
        close_connection(key);
        return;
      case Phase::draining:
        close_connection(key);
        return;
    }
  }

  // ---- accepting

  void accept_waiting() {
    for (int i = 0; i < kAcceptsPerTurn && listening.valid(); ++i) {
      int fd = ::accept4(listening.fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd >= 0) {
        admit(Socket(fd));
        continue;
      }
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (would_block(errno)) return;
      if (errno == EMFILE || errno == ENFILE) {
        refuse_with_spare_descriptor();
      } else {
        pause_accepting();
      }
      return;
    }
  }

  void pause_accepting() {
    epoll_event event{};
    event.data.u64 = kListenerKey;
    ::epoll_ctl(epoll.fd(), EPOLL_CTL_MOD, listening.fd(), &event);
    accept_resumes = Clock::now() + kAcceptPause;
  }

  void refuse_with_spare_descriptor() {
    if (spare.valid()) {
      spare.close();
      int fd = ::accept4(listening.fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd >= 0) refuse_at_once(Socket(fd));
      spare = Socket(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    }
    // Until descriptors are free again, new connections wait in the backlog.
    pause_accepting();
  }

  void refuse_at_once(Socket socket) {
    discard_waiting_input(socket);
    const std::string reply = answer_busy();
    (void)!::send(socket.fd(), reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(socket.fd(), SHUT_WR);
  }

  void admit(Socket socket) {
    set_no_delay(socket);
    const ConnectionLimits& limits = context->connection_limits;
    if (tally->open.load() >= limits.open) {
      refuse(std::move(socket));
      return;
    }
    const std::uint64_t key = next_key++;
    Connection& c = connections[key];
    c.socket = std::move(socket);
    tally->open.fetch_add(1);
    const auto now = Clock::now();
    c.deadline = now + context->limits.request_deadline;
    c.idle_limit = now + context->limits.read_timeout;
    arm_timer(key, c);
    read_request(key, c);  // the request may be there already
  }

  void refuse(Socket socket) {
    if (refusing >= kMaxRefusing) {
      refuse_at_once(std::move(socket));
      return;
    }
    const std::uint64_t key = next_key++;
    Connection& c = connections[key];
    c.socket = std::move(socket);
    c.refused = true;
    ++refusing;
    start_sending(key, c, answer_busy(), true);
  }

  // ---- one connection's phases

  void on_connection_event(std::uint64_t key) {
    auto it = connections.find(key);
    if (it == connections.end()) return;
    Connection& c = it->second;
    switch (c.phase) {
      case Phase::reading:
        read_request(key, c);
        return;
      case Phase::sending:
        send_reply(key, c);
        return;
      case Phase::draining:
        drain_input(key, c);
        return;
    }
  }

  void read_request(std::uint64_t key, Connection& c) {
    char piece[kReadPiece];
    bool progressed = false;
    for (int i = 0; i < kPiecesPerTurn; ++i) {
      ssize_t n = ::recv(c.socket.fd(), piece, sizeof piece, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (would_block(errno)) break;
        answer_failure(key, c, c.reader.read_failed(system_error_text(errno)));
        return;
      }
      progressed = true;
      auto progress = c.reader.take(std::string_view(piece, static_cast<std::size_t>(n)));
      if (progress == HttpRequestReader::Progress::done) {
        hand_over(key, c);
        return;
      }
      if (progress == HttpRequestReader::Progress::failed) {
        answer_failure(key, c, c.reader.failure());
        return;
      }
    }
    if (progressed) {
      c.idle_limit = Clock::now() + context->limits.read_timeout;
      arm_timer(key, c);
    }
    set_interest(key, c, EPOLLIN);
  }

  void hand_over(std::uint64_t key, Connection& c) {
    disarm_timer(key, c);
    if (tally->in_service.load() >= context->connection_limits.in_service) {
      start_sending(key, c, answer_busy(), false);
      return;
    }
    HttpRequest request = c.reader.take_request();
    if (!better_at_a_worker() && answer_here(key, c, request)) return;
    tally->in_service.fetch_add(1);
    unwatch(c);
    auto job = std::make_shared<WorkerJob>(
        WorkerJob{std::move(c.socket), std::move(request), context, tally, returns});
    connections.erase(key);  // the job holds the connection's place in the tally now
    returns->job_started();
    workers->submit([job] { job->run(); });
  }

  // A quick answer is made here when nothing else is in service (waking a worker would take
  // longer than the answer) or when no worker is free; with others in service and a worker free,
  // the worker takes it and the loop goes on reading.
  bool better_at_a_worker() const { return tally->in_service.load() > 0 && workers->has_idle_worker(); }

  // The answer made and sent from the loop, as a worker would, when it needs no wait; false
  // leaves the request to a worker.
  bool answer_here(std::uint64_t key, Connection& c, const HttpRequest& request) {
    std::optional<std::string> reply;
    try {
      reply = answer_at_once(request, *context);
    } catch (...) {
      close_connection(key);  // as a worker does: closed without a reply
      return true;
    }
    if (!reply) return false;
    start_sending(key, c, std::move(*reply), false);
    return true;
  }

  void adopt_unsent_answers() {
    const auto now = Clock::now();
    for (UnsentAnswer& answer : returns->take_all()) {
      const std::uint64_t key = next_key++;
      Connection& c = connections[key];
      c.socket = std::move(answer.socket);
      c.in_service = true;
      c.phase = Phase::sending;
      c.reply = std::move(answer.reply);
      c.sent = answer.sent;
      c.deadline = answer.started + context->connection_limits.answer_deadline;
      c.idle_limit = now + context->connection_limits.write_timeout;
      set_interest(key, c, EPOLLOUT);
      arm_timer(key, c);
    }
  }

  void answer_failure(std::uint64_t key, Connection& c, const HttpReadFailure& failure) {
    start_sending(key, c, answer_read_failure(failure), failure.unread_input);
  }

  void start_sending(std::uint64_t key, Connection& c, std::string reply, bool drain_after_reply) {
    const auto now = Clock::now();
    c.phase = Phase::sending;
    c.reply = std::move(reply);
    c.sent = 0;
    c.drain_after_reply = drain_after_reply;
    c.deadline = now + context->connection_limits.answer_deadline;
    c.idle_limit = now + context->connection_limits.write_timeout;
    send_reply(key, c);
  }

  void send_reply(std::uint64_t key, Connection& c) {
    auto sent = send_what_fits(c.socket, c.reply, c.sent);
    if (!sent) {
      close_connection(key);  // the peer's failure: nothing more to tell it
      return;
    }
    const bool progressed = *sent > c.sent;
    c.sent = *sent;
    if (c.sent == c.reply.size()) {
      finish_reply(key, c);
      return;
    }
    if (progressed) c.idle_limit = Clock::now() + context->connection_limits.write_timeout;
    set_interest(key, c, EPOLLOUT);
    arm_timer(key, c);
  }

  void finish_reply(std::uint64_t key, Connection& c) {
    if (!c.drain_after_reply) {
      close_connection(key);
      return;
    }
    // The client may still be sending: read and drop it for a while, so it reads our answer
    // instead of a connection reset.
    std::string().swap(c.reply);
    ::shutdown(c.socket.fd(), SHUT_WR);
    const auto now = Clock::now();
    c.phase = Phase::draining;
    c.deadline = now + kDrainTime;
    c.idle_limit = now + kDrainIdle;
    set_interest(key, c, EPOLLIN);
    arm_timer(key, c);
  }

  void drain_input(std::uint64_t key, Connection& c) {
    char buffer[16384];
    bool progressed = false;
    for (int i = 0; i < kPiecesPerTurn; ++i) {
      ssize_t n = ::recv(c.socket.fd(), buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && would_block(errno)) break;
      if (n <= 0) {
        close_connection(key);
        return;
      }
      c.drained += static_cast<std::size_t>(n);
      progressed = true;
      if (c.drained >= kDrainBytes) {
        close_connection(key);
        return;
      }
    }
    if (progressed) {
      c.idle_limit = Clock::now() + kDrainIdle;
      arm_timer(key, c);
    }
  }

  void close_connection(std::uint64_t key) {
    auto it = connections.find(key);
    if (it == connections.end()) return;
    Connection& c = it->second;
    disarm_timer(key, c);
    if (c.refused) {
      --refusing;
    } else {
      tally->open.fetch_sub(1);
    }
    if (c.in_service) tally->in_service.fetch_sub(1);
    connections.erase(it);  // closing the socket takes it out of the epoll set
  }

  // ---- the loop

  void on_stop() {
    stopping = true;
    returns->loop_stopping();
    ::epoll_ctl(epoll.fd(), EPOLL_CTL_DEL, shutdown->fd(), nullptr);
    accept_resumes.reset();
    close_listener();
    // Connections in progress are served on after the stop returns; without any, the stop
    // waits until the loop has let go of everything the server shares.
    if (!connections.empty() || returns->jobs_running() != 0) shutdown->report_listener_closed();
  }

  void handle(const epoll_event& event) {
    switch (event.data.u64) {
      case kListenerKey:
        accept_waiting();
        return;
      case kStopKey:
        on_stop();
        return;
      case kFinishedKey:
        adopt_unsent_answers();
        return;
      default:
        on_connection_event(event.data.u64);
    }
  }

  bool served_to_the_end() {
    if (!stopping || !connections.empty() || returns->jobs_running() != 0) return false;
    adopt_unsent_answers();  // a job may have handed one back just before it ended
    return connections.empty();
  }

  void run() {
    epoll_event events[64];
    while (!served_to_the_end()) {
      int n = ::epoll_wait(epoll.fd(), events, 64, wait_milliseconds());
      for (int i = 0; i < n; ++i) {
        try {
          handle(events[i]);
        } catch (...) {
          // Out of memory with one connection: drop that one, keep serving the rest.
          if (events[i].data.u64 >= kFirstConnectionKey) close_connection(events[i].data.u64);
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
  auto state = std::make_unique<State>();
  state->epoll = Socket(::epoll_create1(EPOLL_CLOEXEC));
  if (!state->epoll.valid()) return err(system_error_text(errno));
  int finished_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (finished_fd < 0) return err(system_error_text(errno));
  state->returns = std::make_shared<WorkerReturns>(finished_fd);
  if (shutdown->fd() < 0) return err("stop signal: " + system_error_text(shutdown->open_error()));
  if (!state->watch(listening.fd(), kListenerKey, EPOLLIN) ||
      !state->watch(shutdown->fd(), kStopKey, EPOLLIN) || !state->watch(finished_fd, kFinishedKey, EPOLLIN)) {
    return err(system_error_text(errno));
  }
  state->spare = Socket(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  state->listening = std::move(listening);
  state->shutdown = std::move(shutdown);
  state->tally = std::move(tally);
  state->context = std::move(context);
  state->workers = std::make_unique<WorkerPool>(kWorkers);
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
