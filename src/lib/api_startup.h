#pragma once

#include "db/db_state.h"
#include "db/settings.h"
#include "shell/app.h"
#include "support/result.h"

#include <filesystem>
#include <memory>

namespace qm {

// Creates the local API's state, has it tell the windows about changes, starts it from the
// settings (a failure is only printed) and registers it as shared state.
void start_api_server(shell::App& app, const std::filesystem::path& data_dir, std::shared_ptr<DbState> db,
                      const Settings& settings);

// Stops the registered API server (removing the discovery file) and silences its events.
void stop_api_server(shell::App& app);

}  // namespace qm
