/*
 * Offers the session store to callers as commands that report, list and dismiss. Each takes the
 * store's lock for one whole operation and returns the lock's error if it cannot be had. Changes
 * are announced through the emitter, which may be empty.
 */
#include "api_server/agents/ai_squad_commands.h"

#include "api_server/api_server_state.h"
#include "support/json_generic.h"

namespace qm::api {

Result<AiSquadSession> upsert_ai_squad_event(const ApiServerState& api, const AiSquadEventInput& event,
                                             const EventEmitter& emit) {
  AiSquadSession session;
  {
    auto guard = api.ai_squad()->lock();
    if (!guard) return std::move(guard).take_error();
    session = (*guard)->upsert_event(event);
  }
  // Emitted after the lock is released, so a listener may call back into the store without
  // deadlock.
  if (emit) emit(kAiSquadUpdated, json::record_text(session));
  return session;
}

Result<AiSquadSnapshot> list_ai_squad_sessions(const ApiServerState& api, std::optional<bool> quiet_filter) {
  auto guard = api.ai_squad()->lock();
  if (!guard) return std::move(guard).take_error();
  // Without a choice from the caller, the quiet list is given.
  return (*guard)->snapshot(quiet_filter.value_or(true));
}

Result<bool> dismiss_ai_squad_session(const ApiServerState& api, const std::string& session_id,
                                      const EventEmitter& emit) {
  bool removed;
  {
    auto guard = api.ai_squad()->lock();
    if (!guard) return std::move(guard).take_error();
    removed = (*guard)->remove(session_id);
  }
  // An unknown id changes nothing, so nothing is announced.
  if (removed && emit) emit(kAiSquadUpdated, json::generic_text(nlohmann::json{{"dismissed", session_id}}));
  return removed;
}

}  // namespace qm::api
