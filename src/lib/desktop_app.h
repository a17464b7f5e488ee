#pragma once

#include "lib/setup_hook.h"
#include "shell/app.h"
#include "shell/command_table.h"

namespace qm {

// The window, menu, shortcut and do-not-disturb states with their initial values.
void register_shared_states(shell::App& app);

// Plug-ins, shared states, setup hook and command handler, in that order. The table must
// outlive the application.
void configure_desktop_app(shell::App& app, const shell::CommandTable& commands, SetupOptions options = {});

// A logout or kill ends like Quit; a second start brings the main window to the front.
void on_outside_request(shell::App& app, shell::OutsideRequest request);

// The run-loop callback: at the exit event the screen monitor is told to stop.
void on_run_event(shell::App& app, shell::RunEvent event);

}  // namespace qm
