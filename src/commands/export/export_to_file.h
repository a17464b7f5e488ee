#pragma once

#include "db/db_state.h"
#include "shell/app.h"

#include <memory>
#include <string>

namespace qm::commands {

// Writes the Markdown day report (format exactly "md") or the JSON export to a file the user
// picks; the path written, or null when the dialog was cancelled. The content is taken under
// the database lock before the dialog opens.
Result<json::Text> export_to_file(shell::App& app, const std::shared_ptr<DbState>& state,
                                  const std::string& format, const std::string& logical_today);

}  // namespace qm::commands
