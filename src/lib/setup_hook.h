#pragma once

#include "shell/app.h"
#include "support/clock.h"
#include "support/data_dir.h"
#include "support/time.h"

#include <chrono>

namespace qm {

struct SetupOptions {
  EnvLookup env = process_env();
  // The store's clock and zone; the system's unless a test gives its own.
  const Clock* clock = nullptr;
  TimeZone zone = nullptr;
  std::chrono::milliseconds maintenance_delay = std::chrono::seconds(3);
};

// Runs once on the main thread when the loop is ready and the hidden window "main" exists:
// opens the database in the per-user data folder, ensures the access token, registers DbState,
// shows the main window and starts the background threads. An error ends the program.
Status setup_hook(shell::App& app, const SetupOptions& options = {});

}  // namespace qm
