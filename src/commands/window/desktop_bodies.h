#pragma once

// The commands of the status-bar menu's neighbours: do-not-disturb, the global shortcuts and
// web addresses.

#include "shell/app.h"
#include "support/json_text.h"
#include "support/result.h"

#include <string>

namespace qm::commands {

Result<json::Text> set_presentation_dnd(shell::App& app, bool enabled);
Result<json::Text> update_shortcuts(shell::App& app, const std::string& quick_capture,
                                    const std::string& click_through, const std::string& toggle_mode);
// Lets go of the global shortcuts' key grabs while a shortcut is recorded, or grabs them again.
Result<json::Text> suspend_shortcuts(shell::App& app, bool suspended);
// Which global shortcuts are registered: null for each that is, the reason for each that is not.
Result<json::Text> get_shortcut_status(shell::App& app);
Result<json::Text> open_external_url(shell::App& app, const std::string& url);

}  // namespace qm::commands
