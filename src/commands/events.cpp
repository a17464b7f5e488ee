#include "commands/events.h"

#include "support/json_generic.h"

namespace qm {

void emit_tasks_updated(shell::App& app) { (void)app.events().emit(kTasksUpdated, nullptr); }

void emit_settings_updated(shell::App& app, const Settings& stored) {
  (void)app.events().emit(kSettingsUpdated, json::to_generic(stored));
}

}  // namespace qm
