#pragma once

#include "db/db_state.h"
#include "shell/app.h"

#include <memory>
#include <optional>
#include <string>

namespace qm::commands {

using Db = std::shared_ptr<DbState>;

// The main window's mode, size, click-through and capsule-layout commands; the ones that read
// or write the settings run under the database lock.
Result<json::Text> set_window_mode(shell::App& app, const Db& state, const std::string& mode);
Result<json::Text> reset_panel_size(shell::App& app, const Db& state);
Result<json::Text> set_click_through(shell::App& app, bool enabled);
Result<json::Text> set_capsule_layout(shell::App& app, const Db& state, std::optional<double> width,
                                      double top_extra, double bottom_extra);
Result<json::Text> set_capsule_collapsed(shell::App& app, const Db& state, bool collapsed,
                                         std::optional<bool> passive_peek);
Result<json::Text> finish_capsule_drag(shell::App& app, const Db& state);

}  // namespace qm::commands
