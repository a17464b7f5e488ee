/*
 * Handles the user's choice in the reminder popup in a fixed order: hide the popup, change the
 * task if the choice calls for it, then emit an event with the choice. The store change goes
 * through a small helper that locks the database, runs the operation and announces the update. A
 * failed lock ends the command before the event is sent; failures of the hide, the store operation
 * or the event do not reach the reply.
 */
#include "commands/window/reminder_popup_action.h"

#include "commands/command_reply.h"
#include "commands/events.h"
#include "support/json_record.h"
#include "window/payload_records.h"
#include "window/reminder_popup.h"

namespace qm::commands {
namespace {

// The store's own outcome is not reported: the main window reloads on "tasks-updated".
template <class Op>
Status act_on_task(shell::App& app, DbState& state, Op op) {
  auto db = state.lock();
  // The lock is the one source of an error here; once it is held, the result is ok whatever the
  // operation returns.
  if (!db) return std::move(db).take_error();
  (void)op(**db);
  emit_tasks_updated(app);
  return ok_status();
}

}  // namespace

Result<json::Text> handle_reminder_popup_action(shell::App& app, const std::shared_ptr<DbState>& state,
                                                std::string action, std::string kind, std::string id,
                                                std::optional<std::string> task_id, bool is_preview,
                                                const std::string& logical_today) {
  (void)window::hide_reminder_popup_window(app);
  // A preview, or a reminder without a task, leaves the store alone but still sends the event. So
  // does an action other than the two below: acted then keeps its initial ok status.
  if (!is_preview && task_id) {
    const std::string& task = *task_id;
    Status acted = ok_status();
    if (action == "defer_1h") {
      acted =
          act_on_task(app, *state, [&](Database& db) { return db.defer_task(task, "+1h", logical_today); });
    } else if (action == "focus_task") {
      acted = act_on_task(app, *state, [&](Database& db) { return db.toggle_focus(task); });
    }
    if (!acted) return std::move(acted).take_error();
  }
  // The strings are moved into the event only now, because the task branch above still reads
  // action and refers into task_id.
  const window::ReminderPopupActionEvent chosen{std::move(action), std::move(kind), std::move(id),
                                                std::move(task_id), is_preview};
  (void)app.events().emit("reminder-popup-action", json::record_text(chosen));
  return reply_value(nullptr);
}

}  // namespace qm::commands
