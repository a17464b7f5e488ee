#pragma once

// The bodies of the reminder popup's, the capsule preview's, quick capture's and the secondary
// windows' commands. The asynchronous ones run on a worker and await their window work on the
// runtime's pool for blocking work; none holds the database lock meanwhile.

#include "db/db_state.h"
#include "shell/app.h"
#include "support/json_text.h"
#include "window/payload_records.h"

#include <memory>
#include <optional>
#include <string>

namespace qm::commands {

using Reply = Result<json::Text>;

Reply show_reminder_popup(shell::App& app, const std::shared_ptr<DbState>& state,
                          window::ReminderPopupPayload payload);
Reply get_reminder_popup(shell::App& app);
Reply hide_reminder_popup(shell::App& app);
Reply save_reminder_popup_position(shell::App& app, const std::shared_ptr<DbState>& state);

Reply show_capsule_preview(shell::App& app, const std::shared_ptr<DbState>& state,
                           window::CapsulePreviewPayload payload);
Reply get_capsule_preview(shell::App& app);
Reply hide_capsule_preview(shell::App& app);

Reply toggle_quick_capture(shell::App& app);
Reply hide_quick_capture(shell::App& app);
Reply set_quick_capture_expanded(shell::App& app, bool expanded);
Reply read_clipboard_text(shell::App& app);

Reply open_sub_window(shell::App& app, const std::string& label, const std::string& route,
                      const std::string& title, std::optional<double> width, std::optional<double> height);

}  // namespace qm::commands
