/*
 * Broadcasts store changes to the pages, discarding emit's result so that callers have nothing to
 * check.
 */
#include "commands/events.h"

#include "support/json_record.h"

namespace qm {

void emit_tasks_updated(shell::App& app) { (void)app.events().emit(kTasksUpdated, json::null_text()); }

void emit_settings_updated(shell::App& app, const Settings& stored) {
  (void)app.events().emit(kSettingsUpdated, json::record_text(stored));
}

}  // namespace qm
