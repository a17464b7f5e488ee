/*
 * Registers the synchronous commands for agent sessions, AI tool detection and integration
 * details. Each entry pairs a lambda with descriptors that supply its arguments after App, in the
 * same order, from shared state or from the named command parameters. The lambdas hand the work to
 * the API server's functions and turn the outcome into a JSON reply.
 */
#include "lib/ai_commands.h"

#include "api_server/agents/ai_squad_commands.h"
#include "api_server/agents/ai_tool_detection.h"
#include "api_server/agents/integration_info.h"
#include "api_server/api_server_state.h"
#include "lib/command_params.h"
#include "lib/command_reply.h"
#include "lib/db_state.h"

namespace qm {
namespace {

using Api = std::shared_ptr<api::ApiServerState>;
using shell::App;

const param::State<api::ApiServerState> kApiServer{"apiServer"};

// Holds app by reference, so the emitter must not outlive it. A failed emit is ignored: the
// command's reply does not depend on whether the event got through.
api::EventEmitter emitter_of(App& app) {
  return [&app](std::string_view name, const nlohmann::json& payload) {
    (void)app.events().emit(std::string(name), payload);
  };
}

}  // namespace

void add_ai_commands(shell::CommandTable& table) {
  table.add_sync("upsert_ai_squad_event",
                 param::bind(
                     [](App& app, const Api& api, const api::AiSquadEventInput& event) {
                       return reply_of(api::upsert_ai_squad_event(*api, event, emitter_of(app)));
                     },
                     kApiServer, param::Record<api::AiSquadEventInput>{"event"}));
  table.add_sync("list_ai_squad_sessions", param::bind(
                                               [](App&, const Api& api, std::optional<bool> quiet) {
                                                 return reply_of(api::list_ai_squad_sessions(*api, quiet));
                                               },
                                               kApiServer, param::OptionalBoolean{"quietFilter"}));
  // Replies with the bare value the dismissal returns, and emits through the same app events as
  // the upsert.
  table.add_sync("dismiss_ai_squad_session",
                 param::bind(
                     [](App& app, const Api& api, const std::string& session_id) -> Result<nlohmann::json> {
                       auto removed = api::dismiss_ai_squad_session(*api, session_id, emitter_of(app));
                       if (!removed) return std::move(removed).take_error();
                       return nlohmann::json(*removed);
                     },
                     kApiServer, param::Text{"sessionId"}));
  // Needs no state or parameters, hence no descriptors.
  table.add_sync("detect_local_ai_tools", param::bind([](App&) -> Result<nlohmann::json> {
                   return reply_value(ai_squad::detect_local_ai_tools());
                 }));
  // Names the API state "apiState" where the other commands use "apiServer", so it cannot share
  // kApiServer.
  table.add_sync("get_ai_integration_info",
                 param::bind([](App&, const std::shared_ptr<DbState>& db,
                                const Api& api) { return reply_of(api::get_ai_integration_info(db, *api)); },
                             param::State<DbState>{"state"}, param::State<api::ApiServerState>{"apiState"}));
}

}  // namespace qm
