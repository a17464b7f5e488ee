/*
 * Stores window geometry and pauses running focus under one database lock, then exits; the command
 * form answers null.
 */
#include "commands/app/quit_app.h"

#include "commands/command_reply.h"
#include "window/panel_layer.h"
#include "window/window_modes.h"

namespace qm::commands {

void quit_with_wrap_up(shell::App& app) {
  if (std::shared_ptr<DbState> state = app.states().get<DbState>()) {
    auto db = state->lock();
    if (db) {
      if (app.windows().exists(window::kMainLabel)) {
        // A failed settings read skips only the geometry, which needs the window mode; the focus
        // timers are still paused.
        if (Result<Settings> settings = (*db)->get_settings()) {
          window::save_current_window_geometry(app, **db, settings->window_mode);
        }
      }
      (void)(*db)->pause_all_running_focus();
    }
  }
  app.exit(0);
}

Result<json::Text> quit_app(shell::App& app, const std::shared_ptr<DbState>&) {
  quit_with_wrap_up(app);
  return reply_value(nullptr);
}

}  // namespace qm::commands
