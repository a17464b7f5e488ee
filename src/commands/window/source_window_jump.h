#pragma once

#include "db/db_state.h"
#include "shell/app.h"
#include "support/json_text.h"

#include <memory>
#include <string>

namespace qm::commands {

// Brings back the terminal or editor window an agent reported the task from; a task that was
// waiting for the user's attention is back to "focusing" afterwards. The name the source was
// activated under.
Result<json::Text> jump_to_source_window(shell::App& app, const std::shared_ptr<DbState>& state,
                                         const std::string& id);

}  // namespace qm::commands
