/*
 * Keeps the timers in a set ordered by time and then key, so the earliest is at the front and
 * equal times do not collide.
 */
#include "api_server/transport/connection_timers.h"

#include <algorithm>

namespace qm::api {

void ConnectionTimers::arm(std::uint64_t key, LoopConnection& c) {
  // The old entry is found by the stored expiry, so it must go before that value is overwritten.
  disarm(key, c);
  c.expiry = std::min(c.deadline, c.idle_limit);
  timers_.emplace(*c.expiry, key);
}

void ConnectionTimers::disarm(std::uint64_t key, LoopConnection& c) {
  if (c.expiry) timers_.erase({*c.expiry, key});
  c.expiry.reset();
}

std::optional<LoopClock::time_point> ConnectionTimers::earliest() const {
  if (timers_.empty()) return std::nullopt;
  return timers_.begin()->first;
}

std::optional<std::uint64_t> ConnectionTimers::take_due(LoopClock::time_point now) {
  if (timers_.empty() || timers_.begin()->first > now) return std::nullopt;
  const std::uint64_t key = timers_.begin()->second;
  timers_.erase(timers_.begin());
  return key;
}

}  // namespace qm::api
