#include "api_server/transport/connection_phases.h"

#include "api_server/transport/nonblocking_io.h"

#include <cerrno>
#include <chrono>
#include <string_view>
#include <sys/socket.h>
#include <utility>

namespace qm::api {
namespace {

using namespace std::chrono_literals;

// The routes serialise on the database lock; a few workers keep one slow route from stalling all,
// and they send the answers, most of which fit the socket's buffer at once.
constexpr std::size_t kWorkers = 4;
// Refused connections wait to read their 503 while we drain what they send, up to this many.
constexpr std::size_t kMaxRefusing = 256;
// After an answer to a request not read in full: how long and how much we drop of the rest.
constexpr auto kDrainTime = 2s;
constexpr auto kDrainIdle = 250ms;
constexpr std::size_t kDrainBytes = 16u << 20;

}  // namespace

ConnectionPhases::ConnectionPhases(EpollSet& epoll, SharedTally tally,
                                   std::shared_ptr<const ConnectionContext> context,
                                   std::shared_ptr<WorkerReturns> returns)
    : epoll_(epoll),
      tally_(std::move(tally)),
      context_(std::move(context)),
      returns_(std::move(returns)),
      workers_(kWorkers) {}

// ---- entering and leaving

void ConnectionPhases::admit(Socket socket) {
  set_no_delay(socket);
  const ConnectionLimits& limits = context_->connection_limits;
  if (tally_->open.load() >= limits.open && (!make_room() || tally_->open.load() >= limits.open)) {
    refuse(std::move(socket));
    return;
  }
  const std::uint64_t key = next_key_++;
  LoopConnection& c = connections_[key];
  c.socket = std::move(socket);
  tally_->open.fetch_add(1);
  reading_heads_.insert(key);
  const auto now = LoopClock::now();
  c.deadline = now + context_->limits.request_deadline;
  c.idle_limit = now + context_->limits.read_timeout;
  timers_.arm(key, c);
  read_request(key, c);  // the request may be there already
}

void ConnectionPhases::refuse(Socket socket) {
  if (refusing_ >= kMaxRefusing) {
    refuse_at_once(std::move(socket), answer_busy());
    return;
  }
  const std::uint64_t key = next_key_++;
  LoopConnection& c = connections_[key];
  c.socket = std::move(socket);
  c.refused = true;
  ++refusing_;
  start_sending(key, c, answer_busy(), true);
}

// Closes the oldest connection that has not sent its whole request head; false when there is none.
bool ConnectionPhases::make_room() {
  if (reading_heads_.empty()) return false;
  const std::uint64_t oldest = *reading_heads_.begin();
  auto it = connections_.find(oldest);
  if (it != connections_.end()) reset_on_close(it->second.socket);
  close_connection(oldest);
  return true;
}

void ConnectionPhases::close_connection(std::uint64_t key) {
  auto it = connections_.find(key);
  if (it == connections_.end()) return;
  LoopConnection& c = it->second;
  timers_.disarm(key, c);
  if (c.refused) {
    --refusing_;
  } else {
    tally_->open.fetch_sub(1);
  }
  if (c.in_service) tally_->in_service.fetch_sub(1);
  reading_heads_.erase(key);
  connections_.erase(it);  // closing the socket takes it out of the epoll set
}

void ConnectionPhases::on_event(std::uint64_t key) {
  auto it = connections_.find(key);
  if (it == connections_.end()) return;
  LoopConnection& c = it->second;
  switch (c.phase) {
    case ConnectionPhase::reading:
      read_request(key, c);
      return;
    case ConnectionPhase::sending:
      send_reply(key, c);
      return;
    case ConnectionPhase::draining:
      drain_input(key, c);
      return;
  }
}

void ConnectionPhases::time_out_due(LoopClock::time_point now) {
  while (auto key = timers_.take_due(now)) {
    auto it = connections_.find(*key);
    if (it == connections_.end()) continue;
    it->second.expiry.reset();
    time_out(*key, it->second, now);
  }
}

void ConnectionPhases::time_out(std::uint64_t key, LoopConnection& c, LoopClock::time_point now) {
  switch (c.phase) {
    case ConnectionPhase::reading:
      answer_failure(key, c, c.reader.timed_out(now >= c.deadline));
      return;
    case ConnectionPhase::sending:
      // A reader too slow for the deadline: drop what is still queued for it.
      reset_on_close(c.socket);
      close_connection(key);
      return;
    case ConnectionPhase::draining:
      close_connection(key);
      return;
  }
}

// ---- reading the request

void ConnectionPhases::read_request(std::uint64_t key, LoopConnection& c) {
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
    if (c.reader.head_complete()) reading_heads_.erase(key);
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
    c.idle_limit = LoopClock::now() + context_->limits.read_timeout;
    timers_.arm(key, c);
  }
  epoll_.set_interest(key, c, EPOLLIN);
}

// ---- answering it

void ConnectionPhases::hand_over(std::uint64_t key, LoopConnection& c) {
  timers_.disarm(key, c);
  const ConnectionLimits& limits = context_->connection_limits;
  // Past either bound the request waits for nothing: answers that readers leave unread must not
  // pile up without end.
  if (tally_->in_service.load() >= limits.in_service ||
      tally_->waiting->bytes() > limits.waiting_reply_bytes) {
    start_sending(key, c, answer_busy(), false);
    return;
  }
  HttpRequest request = c.reader.take_request();
  if (!better_at_a_worker() && answer_here(key, c, request)) return;
  tally_->in_service.fetch_add(1);
  reading_heads_.erase(key);
  epoll_.unwatch(c);
  auto job = std::make_shared<WorkerJob>(
      WorkerJob{std::move(c.socket), std::move(request), context_, tally_, returns_});
  connections_.erase(key);  // the job holds the connection's place in the tally now
  returns_->job_started();
  workers_.submit([job] { job->run(); });
}

// A quick answer is made here when nothing else is in service (waking a worker would take
// longer than the answer) or when no worker is free; with others in service and a worker free,
// the worker takes it and the loop goes on reading.
bool ConnectionPhases::better_at_a_worker() {
  return tally_->in_service.load() > 0 && workers_.has_idle_worker();
}

// The answer made and sent from the loop, as a worker would, when it needs no wait; false
// leaves the request to a worker.
bool ConnectionPhases::answer_here(std::uint64_t key, LoopConnection& c, const HttpRequest& request) {
  std::optional<HttpReply> reply;
  try {
    reply = answer_at_once(request, *context_);
  } catch (...) {
    close_connection(key);  // as a worker does: closed without a reply
    return true;
  }
  if (!reply) return false;
  start_sending(key, c, std::move(*reply), false);
  return true;
}

void ConnectionPhases::adopt_unsent_answers() {
  const auto now = LoopClock::now();
  for (UnsentAnswer& answer : returns_->take_all()) {
    const std::uint64_t key = next_key_++;
    LoopConnection& c = connections_[key];
    c.socket = std::move(answer.socket);
    c.in_service = true;
    c.phase = ConnectionPhase::sending;
    c.reply = std::move(answer.reply);
    c.waiting = std::move(answer.waiting);
    c.sent = answer.sent;
    c.deadline = answer.started + context_->connection_limits.answer_deadline;
    c.idle_limit = now + context_->connection_limits.write_timeout;
    epoll_.set_interest(key, c, EPOLLOUT);
    timers_.arm(key, c);
  }
}

// ---- sending the answer, then dropping the rest of the input

void ConnectionPhases::answer_failure(std::uint64_t key, LoopConnection& c, const HttpReadFailure& failure) {
  start_sending(key, c, answer_read_failure(failure), failure.unread_input);
}

void ConnectionPhases::start_sending(std::uint64_t key, LoopConnection& c, HttpReply reply,
                                     bool drain_after_reply) {
  const auto now = LoopClock::now();
  reading_heads_.erase(key);
  c.phase = ConnectionPhase::sending;
  c.reply = std::move(reply);
  c.waiting = WaitingReplies::Hold();
  c.sent = 0;
  c.drain_after_reply = drain_after_reply;
  c.deadline = now + context_->connection_limits.answer_deadline;
  c.idle_limit = now + context_->connection_limits.write_timeout;
  send_reply(key, c);
}

void ConnectionPhases::send_reply(std::uint64_t key, LoopConnection& c) {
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
  if (progressed) c.idle_limit = LoopClock::now() + context_->connection_limits.write_timeout;
  // Only an answer the peer has not taken whole waits in memory for it, as a worker's does.
  if (!c.waiting) c.waiting = tally_->waiting->hold(c.reply);
  epoll_.set_interest(key, c, EPOLLOUT);
  timers_.arm(key, c);
}

void ConnectionPhases::finish_reply(std::uint64_t key, LoopConnection& c) {
  if (!c.drain_after_reply) {
    close_connection(key);
    return;
  }
  // The client may still be sending: read and drop it for a while, so it reads our answer
  // instead of a connection reset.
  c.reply = HttpReply();
  c.waiting = WaitingReplies::Hold();
  ::shutdown(c.socket.fd(), SHUT_WR);
  const auto now = LoopClock::now();
  c.phase = ConnectionPhase::draining;
  c.deadline = now + kDrainTime;
  c.idle_limit = now + kDrainIdle;
  epoll_.set_interest(key, c, EPOLLIN);
  timers_.arm(key, c);
}

void ConnectionPhases::drain_input(std::uint64_t key, LoopConnection& c) {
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
    c.idle_limit = LoopClock::now() + kDrainIdle;
    timers_.arm(key, c);
  }
}

}  // namespace qm::api
