#pragma once

#include "db/settings.h"
#include "shell/app.h"
#include "support/result.h"

namespace qm::commands {

// Brings the registered API server in line with the settings; nothing when none is registered.
// Call it with the database lock released.
Status sync_api_server(shell::App& app, const Settings& settings);

}  // namespace qm::commands
