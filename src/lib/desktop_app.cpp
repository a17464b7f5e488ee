/*
 * Wires the application together before its loop runs and winds it down at exit.
 * configure_desktop_app registers the plug-ins, the window states and the handlers, while the
 * setup hook it installs later adds the database and the monitor's stop state. on_run_event looks
 * those same states up at exit and stops their users before it closes the store.
 */
#include "lib/desktop_app.h"

#include "commands/app/quit_app.h"
#include "db/db_state.h"
#include "lib/api_startup.h"
#include "window/desktop_states.h"
#include "window/panel_layer.h"
#include "window/screen_state.h"
#include "window/window_states.h"

namespace qm {

void register_shared_states(shell::App& app) {
  app.manage(std::make_shared<window::ClickThroughState>());
  app.manage(std::make_shared<window::PresentationDndState>());
  app.manage(std::make_shared<window::TrayMenuState>());
  app.manage(std::make_shared<window::CapsuleLayoutState>());
  app.manage(std::make_shared<window::CapsuleLiftState>());
  app.manage(std::make_shared<window::CapsuleCollapsedState>());
  app.manage(std::make_shared<window::PassiveEdgePeekState>());
  app.manage(std::make_shared<window::ReminderPopupState>());
  app.manage(std::make_shared<window::CapsulePreviewState>());
  app.manage(std::make_shared<window::ShortcutStateStore>());
}

void on_outside_request(shell::App& app, shell::OutsideRequest request) {
  if (request == shell::OutsideRequest::End) {
    commands::quit_with_wrap_up(app);
    return;
  }
  // Without a main window a raise request has nothing to act on and is dropped.
  if (!app.windows().exists(window::kMainLabel)) return;
  (void)app.windows().present(window::kMainLabel, shell::WindowPresence::shown);
  (void)app.windows().present(window::kMainLabel, shell::WindowPresence::raised_without_focus);
}

void configure_desktop_app(shell::App& app, const shell::CommandTable& commands, SetupOptions options) {
  app.add_plugin(shell::Plugin::Notifications);
  app.add_plugin(shell::Plugin::Dialogs);
  app.add_plugin(shell::Plugin::Autostart);
  register_shared_states(app);
  // The hook owns its options, because it runs after this function has returned.
  app.set_setup_hook([options = std::move(options)](shell::App& a) { return setup_hook(a, options); });
  app.set_command_handler(commands.handler());
  app.set_outside_request_handler(on_outside_request);
}

void on_run_event(shell::App& app, shell::RunEvent event) {
  if (event != shell::RunEvent::Exit) return;
  // The setup hook registers this state late, so an exit after a failed start finds none and skips
  // the step.
  if (auto stop = app.states().get<window::ScreenMonitorStopState>()) stop->request_stop();
  // Comes before the store is retired below, so that the server is not left answering requests
  // from a closed database.
  stop_api_server(app);
  // Background threads may hold the store past the process's end; closed here, every orderly
  // end merges the write-ahead log into the file, and they find the store closed.
  if (auto db = app.states().get<DbState>()) db->retire([](Database& store) { store.close(); }, kDbClosed);
}

}  // namespace qm
