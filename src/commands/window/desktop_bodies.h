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
Result<json::Text> open_external_url(shell::App& app, const std::string& url);

}  // namespace qm::commands
