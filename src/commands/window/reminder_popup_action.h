#pragma once

#include "db/db_state.h"
#include "shell/app.h"
#include "support/json_text.h"

#include <memory>
#include <optional>
#include <string>

namespace qm::commands {

// Hides the popup, carries out a real reminder's task action ("defer_1h", "focus_task") and
// tells the pages what the user chose.
Result<json::Text> handle_reminder_popup_action(shell::App& app, const std::shared_ptr<DbState>& state,
                                                std::string action, std::string kind, std::string id,
                                                std::optional<std::string> task_id, bool is_preview,
                                                const std::string& logical_today);

}  // namespace qm::commands
