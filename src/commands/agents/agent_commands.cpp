/*
 * Registers the agent commands on the shell's table, pairing each page-visible name with a body
 * and the parameters to read for it. No row sets `runs`, so every body here runs on the main
 * thread.
 */
#include "commands/agents/agent_commands.h"

#include "api_server/api_server_state.h"
#include "commands/agents/ai_squad_bodies.h"
#include "commands/binder.h"

namespace qm::commands {

void add_agent_commands(shell::CommandTable& table) {
  using namespace param;
  // States are found by type and the key appears only in failure text, so "apiServer" and
  // "apiState" below reach the same object.
  constexpr State<api::ApiServerState> kApiServer{"apiServer"};
  add_commands(
      table,
      {
          {"upsert_ai_squad_event",
           param::bind(upsert_ai_squad_event, kApiServer, Record<api::AiSquadEventInput>{"event"})},
          {"list_ai_squad_sessions",
           param::bind(list_ai_squad_sessions, kApiServer, OptionalBoolean{"quietFilter"})},
          {"dismiss_ai_squad_session", param::bind(dismiss_ai_squad_session, kApiServer, Text{"sessionId"})},
          {"detect_local_ai_tools", param::bind(detect_local_ai_tools)},
          {"get_ai_integration_info",
           param::bind(get_ai_integration_info, kDbState, State<api::ApiServerState>{"apiState"})},
      });
}

}  // namespace qm::commands
