/*
 * Answers the requests that list agent sessions and record an agent event, each under the session
 * store's lock.
 */
#include "api_server/routes/agent_routes.h"

#include "api_server/routes/request_bodies.h"
#include "support/json_generic.h"

namespace qm::api {

ApiResponse list_agents_route(const SharedAiSquad& ai_squad, const QueryMap& query) {
  auto it = query.find("quiet");
  // Quiet is the default: only the exact values "0" and "false" turn it off, so "False" or an
  // empty value leaves it on.
  const bool quiet = !(it != query.end() && (it->second == "0" || it->second == "false"));
  auto guard = ai_squad->lock();
  if (!guard) return err_response(500, kInternalError, guard.error());
  return ok_response(json::to_generic((*guard)->snapshot(quiet)), 200, false);
}

ApiResponse agent_event_route(const SharedAiSquad& ai_squad, std::string_view body) {
  // Parsed before locking, so a bad body never holds up other users of the store.
  auto event = read_ai_squad_event(body);
  if (!event) return invalid_body(event.error());
  auto guard = ai_squad->lock();
  if (!guard) return err_response(500, kInternalError, guard.error());
  return ok_response(json::to_generic((*guard)->upsert_event(*event)), 200, true);
}

}  // namespace qm::api
