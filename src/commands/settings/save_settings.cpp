#include "commands/settings/save_settings.h"

#include "commands/command_reply.h"
#include "commands/events.h"
#include "commands/settings/sync_api_server.h"
#include "support/text.h"
#include "support/uuid.h"
#include "window/panel_layer.h"
#include "window/reminder_popup.h"
#include "window/tray_menu.h"

namespace qm::commands {
namespace {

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

}  // namespace

void apply_saved_settings(shell::App& app, const Settings& stored) {
  (void)(stored.autostart_enabled ? app.autostart().enable() : app.autostart().disable());
  if (app.windows().exists(window::kMainLabel)) {
    window::apply_fullscreen_overlay_mode(app, window::kMainLabel, stored.capsule_show_over_fullscreen,
                                          stored.window_mode == "capsule");
  }
  window::reposition_reminder_popup_if_visible(app, stored);
}

Result<json::Text> save_settings(shell::App& app, const std::shared_ptr<DbState>& state, Settings given) {
  Result<Settings> stored = store_settings(*state, std::move(given));
  if (!stored) return std::move(stored).take_error();
  // The record is stored; a server that cannot follow it is the command's failure.
  if (Status synced = sync_api_server(app, *stored); !synced) return std::move(synced).take_error();
  apply_saved_settings(app, *stored);
  window::sync_tray_menu_state(app, stored->window_mode, std::nullopt, stored->shortcut_quick_capture);
  emit_settings_updated(app, *stored);
  return reply_value(*stored);
}

}  // namespace qm::commands
