/*
 * Brings the application up in a fixed order: data folder, database, settings, API server, main
 * window, shortcuts, tray, then background work. The settings are settled once, and that one copy
 * serves the server, the window mode, the shortcuts and the tray. A missing data folder or a
 * database that does not open ends the start with an error; a failed window mode or tray does not.
 */
#include "lib/setup_hook.h"

#include "db/db_state.h"
#include "lib/api_startup.h"
#include "lib/startup_maintenance.h"
#include "window/global_shortcuts.h"
#include "window/main_window_hooks.h"
#include "window/panel_layer.h"
#include "window/screen_state.h"
#include "window/tray_menu.h"
#include "window/window_modes.h"

#include <iostream>

namespace qm {
namespace {

// The settings the rest of the start-up works with; on the very first start this writes the
// first settings record with its token. Failures fall back silently.
Settings startup_settings(Database& db) {
  if (Result<Settings> ensured = db.ensure_ai_api_token()) return std::move(ensured).value();
  if (Result<Settings> read = db.get_settings()) return std::move(read).value();
  return Settings{};
}

}  // namespace

Status setup_hook(shell::App& app, const SetupOptions& options) {
  const std::optional<std::filesystem::path> data_dir = app_data_dir(options.env);
  if (!data_dir) return err("app_data_dir: neither XDG_DATA_HOME nor HOME is set");

  // A given clock takes the given zone, or the machine's when that is null. A zone without a clock
  // has no effect.
  Result<Database> opened = options.clock != nullptr
                                ? Database::open(*data_dir, *options.clock,
                                                 options.zone != nullptr ? options.zone : machine_time_zone())
                                : Database::open(*data_dir);
  if (!opened) return std::move(opened).take_error();
  // Has to come before the database is moved into DbState below.
  const Settings settings = startup_settings(*opened);

  std::shared_ptr<DbState> db = make_db_state(std::move(opened).value());
  app.manage<DbState>(db);

  start_api_server(app, *data_dir, db, settings);
  {
    // The window mode needs the store, so the lock covers it and the fallback; the scope frees it
    // before shortcuts and tray are set up. If locking fails, neither window call runs.
    auto locked = db->lock();
    if (locked && !window::apply_window_mode(app, **locked, settings.window_mode))
      (void)window::show_main_window_with_defaults(app);
  }
  window::setup_shortcuts(app, settings);
  if (Status tray = window::setup_tray(app, settings); !tray) {
    std::cerr << "Tray setup warning: " << tray.error() << std::endl;
  }

  start_maintenance(app.runtime(), db, options.maintenance_delay);
  auto stop = std::make_shared<window::ScreenMonitorStopState>();
  // Registered so that the exit handler can find the flag and stop the monitor.
  app.manage<window::ScreenMonitorStopState>(stop);
  window::spawn_screen_state_monitor(app, *stop, db);
  if (app.windows().exists(window::kMainLabel)) {
    app.windows().on_window_event(window::kMainLabel, [&app](const shell::WindowEvent& event) {
      window::on_main_window_event(app, event);
    });
  }
  return ok_status();
}

}  // namespace qm
