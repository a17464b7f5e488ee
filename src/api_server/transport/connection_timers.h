#pragma once

#include "api_server/transport/loop_connection.h"

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

namespace qm::api {

// Each connection has one timer, the earlier of its phase deadline and idle limit.
class ConnectionTimers {
 public:
  void arm(std::uint64_t key, LoopConnection& c);
  void disarm(std::uint64_t key, LoopConnection& c);
  std::optional<LoopClock::time_point> earliest() const;
  // The key of a timer due by now, taken off the set; its connection's expiry is the caller's.
  std::optional<std::uint64_t> take_due(LoopClock::time_point now);

 private:
  std::set<std::pair<LoopClock::time_point, std::uint64_t>> timers_;
};

}  // namespace qm::api
