#include "commands/window/reminder_popup_action.h"

#include "lib/events.h"
#include "support/json_record.h"
#include "window/reminder_popup.h"

namespace qm {
namespace {

// The store's own outcome is not reported: the main window reloads on "tasks-updated".
template <class Op>
Status act_on_task(shell::App& app, DbState& state, Op op) {
  auto db = state.lock();
  if (!db) return std::move(db).take_error();
  (void)op(**db);
  emit_tasks_updated(app);
  return ok_status();
}

}  // namespace

Status handle_reminder_popup_action(shell::App& app, DbState& state,
                                    const window::ReminderPopupActionEvent& action,
                                    const std::string& logical_today) {
  (void)window::hide_reminder_popup_window(app);
  if (!action.is_preview && action.task_id) {
    const std::string& id = *action.task_id;
    Status acted = ok_status();
    if (action.action == "defer_1h") {
      acted = act_on_task(app, state, [&](Database& db) { return db.defer_task(id, "+1h", logical_today); });
    } else if (action.action == "focus_task") {
      acted = act_on_task(app, state, [&](Database& db) { return db.toggle_focus(id); });
    }
    if (!acted) return acted;
  }
  (void)app.events().emit("reminder-popup-action", json::to_generic(action));
  return ok_status();
}

}  // namespace qm
