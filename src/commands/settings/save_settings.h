#pragma once

#include "db/settings.h"
#include "lib/db_state.h"
#include "shell/app.h"

#include <memory>

namespace qm::commands {

// Stores the record (keeping or making the access token when the page sent a blank one), brings
// the local API and launch at login in line with it, and announces it with "settings-updated"
// after the database lock is released.
Result<nlohmann::json> save_settings(shell::App& app, const std::shared_ptr<DbState>& state, Settings given);

}  // namespace qm::commands
