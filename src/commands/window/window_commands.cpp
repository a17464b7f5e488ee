#include "commands/window/window_commands.h"

#include "commands/binder.h"
#include "commands/window/main_window_commands.h"

namespace qm::commands {

// Adding a window command is one row here. A body that is one store call under the database
// lock uses `reading<...>` / `changing<...>` (see commands/binder.h); any other body is a named
// free function in its own file of this folder (`Result<nlohmann::json> f(shell::App&, values...)`)
// bound with `param::bind(f, params...)`. Anything that waits (dialogs, files, child processes,
// the main thread) runs on a worker: `{"name", body, Runs::OnWorker}`. Every .cpp file of
// src/commands is compiled into qm_commands, with no CMake line to add.
void add_window_commands(shell::CommandTable& table) {
  add_commands(
      table,
      {
          // Window modes, geometry, the capsule and click-through.
          {"set_window_mode", param::bind(set_window_mode, kDbState, param::Text{"mode"})},
          {"reset_panel_size", param::bind(reset_panel_size, kDbState)},
          {"set_click_through", param::bind(set_click_through, param::Boolean{"enabled"})},
          {"set_capsule_layout", param::bind(set_capsule_layout, kDbState, param::OptionalNumber{"width"},
                                             param::Number{"topExtra"}, param::Number{"bottomExtra"})},
          {"set_capsule_collapsed", param::bind(set_capsule_collapsed, kDbState, param::Boolean{"collapsed"},
                                                param::OptionalBoolean{"passivePeek"})},
          {"finish_capsule_drag", param::bind(finish_capsule_drag, kDbState)},

          // The popup, the capsule preview, quick capture and secondary windows.

          // The tray, shortcuts, screen state, source windows, clipboard and addresses.
      });
}

}  // namespace qm::commands
