/*
 * Connects the bound agent commands to the `api` and `ai_squad` functions that do the work,
 * turning each result into a JSON reply and passing failures on unchanged. Upserting and
 * dismissing also hand over an emitter, through which those calls send events to the application.
 */
#include "commands/agents/ai_squad_bodies.h"

#include "api_server/agents/ai_squad_commands.h"
#include "api_server/agents/ai_tool_detection.h"
#include "api_server/agents/integration_info.h"
#include "commands/command_reply.h"

namespace qm::commands {
namespace {

// The returned function keeps a reference to `app`, so it must not outlive it. A failed emit is
// dropped and cannot fail the command.
api::EventEmitter emitter_of(shell::App& app) {
  return [&app](std::string_view name, json::Text payload) {
    (void)app.events().emit(std::string(name), std::move(payload));
  };
}

}  // namespace

Result<json::Text> upsert_ai_squad_event(shell::App& app, const ApiHandle& api,
                                         const api::AiSquadEventInput& event) {
  return reply_of(api::upsert_ai_squad_event(*api, event, emitter_of(app)));
}

Result<json::Text> list_ai_squad_sessions(shell::App&, const ApiHandle& api, std::optional<bool> quiet) {
  return reply_of(api::list_ai_squad_sessions(*api, quiet));
}

Result<json::Text> dismiss_ai_squad_session(shell::App& app, const ApiHandle& api,
                                            const std::string& session_id) {
  auto removed = api::dismiss_ai_squad_session(*api, session_id, emitter_of(app));
  if (!removed) return std::move(removed).take_error();
  return reply_value(*removed);
}

Result<json::Text> detect_local_ai_tools(shell::App&) {
  return reply_value(ai_squad::detect_local_ai_tools());
}

Result<json::Text> get_ai_integration_info(shell::App&, const std::shared_ptr<DbState>& db,
                                           const ApiHandle& api) {
  // No lock is taken here: the callee gets the shared database handle itself.
  return reply_of(api::get_ai_integration_info(db, *api));
}

}  // namespace qm::commands
