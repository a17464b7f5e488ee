/*
 * Binds the settings command names to their handlers. Reading goes straight to the database
 * method, while saving and regenerating the token use functions that also take the app, since
 * their effects reach beyond the store.
 */
#include "commands/settings/settings_commands.h"

#include "api_server/api_server_state.h"
#include "commands/binder.h"
#include "commands/settings/regenerate_ai_api_token.h"
#include "commands/settings/save_settings.h"

namespace qm::commands {

void add_settings_commands(shell::CommandTable& table) {
  using namespace param;
  add_commands(table,
               {
                   {"get_settings", reading<&Database::get_settings>()},
                   {"save_settings", param::bind(save_settings, kDbState, Record<Settings>{"settings"})},
                   {"regenerate_ai_api_token",
                    param::bind(regenerate_ai_api_token, kDbState, State<api::ApiServerState>{"apiState"})},
               });
}

}  // namespace qm::commands
