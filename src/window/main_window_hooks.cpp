#include "window/main_window_hooks.h"

#include "db/db_state.h"
#include "window/panel_layer.h"
#include "window/window_modes.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace qm::window {
namespace {

constexpr auto kMoveSaveDelay = std::chrono::milliseconds(220);

std::atomic<std::uint64_t> in_flight{0};

struct InFlight {
  InFlight() { in_flight.fetch_add(1); }
  ~InFlight() { in_flight.fetch_sub(1); }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
};

bool is_user_move(shell::App& app, const shell::WindowEvent& event, std::uint64_t now) {
  if (now == 0 || now <= panel_atomics().programmatic_move_until_ms.load()) return false;
  const double scale = main_window_scale(app);
  return !is_program_target({event.position.x / scale, event.position.y / scale});
}

}  // namespace

std::uint64_t move_saves_in_flight() { return in_flight.load(); }

void save_main_window_geometry_now(shell::App& app) {
  std::shared_ptr<DbState> state = app.states().get<DbState>();
  if (!state || !app.windows().exists(kMainLabel)) return;
  auto db = state->lock();
  if (!db) return;
  Result<Settings> settings = (*db)->get_settings();
  if (!settings) return;
  save_current_window_geometry(app, **db, settings->window_mode);
}

void save_geometry_after_move(shell::App& app, std::uint64_t epoch) {
  std::this_thread::sleep_for(kMoveSaveDelay);
  if (panel_atomics().move_debounce_epoch.load() != epoch) return;
  std::shared_ptr<DbState> state = app.states().get<DbState>();
  if (!state || !app.windows().exists(kMainLabel)) return;
  // The mode is only known under the lock; both measurements are taken before it.
  const WindowGeometrySnapshot panel = measure_window_geometry(app, "panel");
  const WindowGeometrySnapshot capsule = measure_window_geometry(app, "capsule");
  auto db = state->lock();
  if (!db) return;
  Result<Settings> settings = (*db)->get_settings();
  if (!settings) return;
  store_window_geometry(app, **db, settings->window_mode == "capsule" ? capsule : panel);
}

void on_main_window_event(shell::App& app, const shell::WindowEvent& event) {
  switch (event.kind) {
    case shell::WindowEventKind::Moved: {
      if (!is_user_move(app, event, now_ms(app))) return;
      panel_atomics().last_user_move_ms.exchange(now_ms(app));
      const std::uint64_t epoch = panel_atomics().move_debounce_epoch.fetch_add(1) + 1;
      auto guard = std::make_shared<InFlight>();
      std::thread([&app, epoch, guard] {
        try {
          save_geometry_after_move(app, epoch);
        } catch (...) {
        }
      }).detach();
      return;
    }
    case shell::WindowEventKind::CloseRequested:
    case shell::WindowEventKind::Unfocused:
      save_main_window_geometry_now(app);
      return;
    default:
      return;
  }
}

}  // namespace qm::window
