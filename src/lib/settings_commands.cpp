#include "lib/settings_commands.h"

#include "api_server/agents/integration_info.h"
#include "api_server/api_server_state.h"
#include "lib/api_startup.h"
#include "lib/command_params.h"
#include "lib/command_reply.h"
#include "lib/db_state.h"
#include "lib/events.h"
#include "support/text.h"
#include "support/uuid.h"

namespace qm {
namespace {

using Db = std::shared_ptr<DbState>;
using shell::App;

const param::State<DbState> kDb{"state"};

bool is_blank(const std::string& text) { return trim_unicode(text).empty(); }

// The pages send a blank token when they never saw one: keep the stored token, or make the
// first one, so the store never receives a blank token from here.
void fill_in_token(Database& db, Settings& given) {
  if (!is_blank(given.ai_api_token)) return;
  Result<Settings> stored = db.get_settings();
  const Settings current = stored ? std::move(stored).value() : Settings{};
  given.ai_api_token = is_blank(current.ai_api_token) ? new_uuid_v4_simple() : current.ai_api_token;
}

Result<Settings> store_settings(DbState& state, Settings given) {
  auto db = state.lock();
  if (!db) return std::move(db).take_error();
  fill_in_token(**db, given);
  return (*db)->save_settings(std::move(given));
}

// Everything outside the store that follows the saved record; runs without the database lock.
void apply_saved_settings(App& app, const Settings& stored) {
  (void)(stored.autostart_enabled ? app.autostart().enable() : app.autostart().disable());
}

Result<nlohmann::json> get_settings_body(App&, const Db& state) {
  auto db = state->lock();
  if (!db) return std::move(db).take_error();
  return reply_of((*db)->get_settings());
}

Result<nlohmann::json> save_settings_body(App& app, const Db& state, Settings given) {
  Result<Settings> stored = store_settings(*state, std::move(given));
  if (!stored) return std::move(stored).take_error();
  // The record is stored; a server that cannot follow it is the command's failure.
  if (Status synced = sync_api_server(app, *stored); !synced) return std::move(synced).take_error();
  apply_saved_settings(app, *stored);
  emit_settings_updated(app, *stored);
  return reply_value(*stored);
}

Result<nlohmann::json> regenerate_ai_api_token_body(App& app, const Db& state,
                                                    const std::shared_ptr<api::ApiServerState>& api) {
  Result<Settings> settings = [&]() -> Result<Settings> {
    auto db = state->lock();
    if (!db) return std::move(db).take_error();
    return (*db)->regenerate_ai_api_token();
  }();
  if (!settings) return std::move(settings).take_error();
  if (Status synced = api->sync(*settings); !synced) return std::move(synced).take_error();
  emit_settings_updated(app, *settings);
  api::ApiStatus status = api->status();
  return reply_value(api::build_ai_integration_info(*settings, status.running, status.port));
}

}  // namespace

void add_settings_commands(shell::CommandTable& table) {
  table.add_sync("get_settings", param::bind(get_settings_body, kDb));
  table.add_sync("save_settings", param::bind(save_settings_body, kDb, param::Record<Settings>{"settings"}));
  table.add_sync("regenerate_ai_api_token", param::bind(regenerate_ai_api_token_body, kDb,
                                                        param::State<api::ApiServerState>{"apiState"}));
}

}  // namespace qm
