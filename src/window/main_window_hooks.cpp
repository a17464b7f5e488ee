#include "window/main_window_hooks.h"

#include "db/db_state.h"
#include "window/move_settle.h"
#include "window/panel_layer.h"
#include "window/tray_menu.h"
#include "window/window_modes.h"
#include "window/window_states.h"

#include <memory>

namespace qm::window {
namespace {

// The main window's moves settle like any window's; one per application.
struct MainWindowMoves {
  std::shared_ptr<MoveSettle> settle = std::make_shared<MoveSettle>();
};

std::shared_ptr<MoveSettle> main_window_settle(shell::App& app) {
  if (auto moves = app.states().get<MainWindowMoves>()) return moves->settle;
  auto fresh = std::make_shared<MainWindowMoves>();
  app.states().manage(fresh);  // a second caller's is discarded: the first one stays
  auto moves = app.states().get<MainWindowMoves>();
  return (moves ? moves : fresh)->settle;
}

// The window manager's answers to our own requests come in its own time, later than the span
// we mark; the shell tells them apart.
bool is_user_move(const shell::WindowEvent& event, std::uint64_t now) {
  if (now == 0 || now <= panel_atomics().programmatic_move_until_ms.load()) return false;
  return !event.answers_request;
}

}  // namespace

bool move_saves_pending(shell::App& app) {
  auto moves = app.states().get<MainWindowMoves>();
  return moves && moves->settle->pending();
}

void save_main_window_geometry_now(shell::App& app) {
  std::shared_ptr<DbState> state = app.states().get<DbState>();
  if (!state || !app.windows().exists(kMainLabel)) return;
  auto db = state->lock();
  if (!db) return;
  Result<Settings> settings = (*db)->get_settings();
  if (!settings) return;
  save_current_window_geometry(app, **db, settings->window_mode);
}

void on_main_window_event(shell::App& app, const shell::WindowEvent& event) {
  switch (event.kind) {
    case shell::WindowEventKind::Moved: {
      if (!is_user_move(event, now_ms(app))) return;
      panel_atomics().last_user_move_ms.exchange(now_ms(app));
      // The pill goes where the user takes it: a lift for room below it is over.
      write_state(app.states().get<CapsuleLiftState>(), 0.0);
      panel_atomics().move_debounce_epoch.fetch_add(1);
      main_window_settle(app)->moved(app, [&app] { save_main_window_geometry_now(app); });
      return;
    }
    case shell::WindowEventKind::CloseRequested:
      save_main_window_geometry_now(app);
      // The window hides once the handlers have run: the menu then offers to open it.
      app.main_thread().post([&app] { sync_tray_menu_state(app, std::nullopt, std::nullopt, std::nullopt); });
      return;
    case shell::WindowEventKind::Unfocused:
      save_main_window_geometry_now(app);
      return;
    default:
      return;
  }
}

}  // namespace qm::window
