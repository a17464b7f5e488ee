#pragma once

#include "lib/db_state.h"
#include "shell/app.h"
#include "window/payload_records.h"

#include <string>

namespace qm {

// Hides the popup, carries out a real reminder's task action ("defer_1h", "focus_task") and
// tells the pages what the user chose.
Status handle_reminder_popup_action(shell::App& app, DbState& state,
                                    const window::ReminderPopupActionEvent& action,
                                    const std::string& logical_today);

}  // namespace qm
