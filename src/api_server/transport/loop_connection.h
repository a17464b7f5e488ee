#pragma once

#include "api_server/transport/http_request.h"
#include "api_server/transport/http_response.h"
#include "api_server/transport/socket.h"
#include "api_server/transport/waiting_replies.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qm::api {

using LoopClock = std::chrono::steady_clock;

// Reads or writes per connection and turn, so one fast sender cannot starve the others.
inline constexpr int kPiecesPerTurn = 16;

enum class ConnectionPhase { reading, sending, draining };

// One connection the loop holds: its request being read, its answer being sent, or what the
// client still sends after an answer being dropped.
struct LoopConnection {
  Socket socket;
  ConnectionPhase phase = ConnectionPhase::reading;
  HttpRequestReader reader;
  LoopClock::time_point deadline;    // of the phase as a whole
  LoopClock::time_point idle_limit;  // no progress by then ends the phase
  std::optional<LoopClock::time_point> expiry;
  std::uint32_t watched_events = 0;
  bool watched = false;
  HttpReply reply;
  WaitingReplies::Hold waiting;  // the reply's bytes, counted while they wait for the client
  std::size_t sent = 0;
  bool drain_after_reply = false;
  std::size_t drained = 0;
  bool refused = false;
  bool in_service = false;
};

}  // namespace qm::api
