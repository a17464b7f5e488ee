#pragma once

// The commands of the status-bar menu's neighbours: do-not-disturb, the global shortcuts and
// web addresses.

#include "shell/app.h"
#include "support/result.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qm::commands {

Result<nlohmann::json> set_presentation_dnd(shell::App& app, bool enabled);
Result<nlohmann::json> update_shortcuts(shell::App& app, const std::string& quick_capture,
                                        const std::string& click_through, const std::string& toggle_mode);
Result<nlohmann::json> open_external_url(shell::App& app, const std::string& url);

}  // namespace qm::commands
