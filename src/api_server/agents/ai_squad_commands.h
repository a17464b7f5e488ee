#pragma once

#include "api_server/agents/ai_squad.h"
#include "support/json_text.h"
#include "support/result.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qm::api {

class ApiServerState;

inline constexpr const char* kAiSquadUpdated = "ai-squad-updated";

// Hands one named event with its payload to every window; failures are the emitter's to drop.
using EventEmitter = std::function<void(std::string_view name, json::Text payload)>;

// The bodies of the three bridge commands over the agent sessions. Each holds the session
// store's lock for its one operation and emits after releasing it.
Result<AiSquadSession> upsert_ai_squad_event(const ApiServerState& api, const AiSquadEventInput& event,
                                             const EventEmitter& emit);
Result<AiSquadSnapshot> list_ai_squad_sessions(const ApiServerState& api, std::optional<bool> quiet_filter);
Result<bool> dismiss_ai_squad_session(const ApiServerState& api, const std::string& session_id,
                                      const EventEmitter& emit);

}  // namespace qm::api
