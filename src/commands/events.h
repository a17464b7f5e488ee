#pragma once

#include "db/change_events.h"
#include "db/settings.h"
#include "shell/app.h"

namespace qm {

// Tells every window that the task list changed (null payload). A failed emit is ignored: the
// change it announces has happened.
void emit_tasks_updated(shell::App& app);

// Sends the stored settings record to every window; a failed emit is ignored.
void emit_settings_updated(shell::App& app, const Settings& stored);

}  // namespace qm
