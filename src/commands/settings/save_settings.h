#pragma once

#include "db/db_state.h"
#include "db/settings.h"
#include "shell/app.h"

#include <memory>

namespace qm::commands {

// Stores the record (keeping or making the access token when the page sent a blank one), brings
// the local API and launch at login in line with it, and announces it with "settings-updated"
// after the database lock is released.
// Everything outside the store that follows a stored record (launch at login, the windows);
// runs without the database lock. Saving and importing settings both end with it.
void apply_saved_settings(shell::App& app, const Settings& stored);

Result<json::Text> save_settings(shell::App& app, const std::shared_ptr<DbState>& state, Settings given);

}  // namespace qm::commands
