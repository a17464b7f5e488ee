#pragma once

#include "db/db_state.h"
#include "shell/app.h"

#include <memory>

namespace qm::commands {

// Reads a JSON export file the user picks back into the store and the settings, applies and
// announces them; the file's task count, 0 when the dialog was cancelled. When the file's
// shortcuts cannot all be registered, the tasks and the other settings stay imported, the
// previous shortcuts stay in force and stored, and the answer is the registration's refusal.
Result<json::Text> import_from_file(shell::App& app, const std::shared_ptr<DbState>& state);

}  // namespace qm::commands
