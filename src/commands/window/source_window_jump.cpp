/*
 * Brings the window a task was reported from to the front and then updates the task's focus state.
 * The database is locked twice, briefly: once to copy out the source data, and once after the
 * activation to settle the attention. Between the two, the activation runs as a blocking job
 * without the lock. If the task cannot be read or the window cannot be activated, the error is
 * returned and the focus state stays as it was.
 */
#include "commands/window/source_window_jump.h"

#include "commands/command_reply.h"
#include "commands/events.h"
#include "commands/window/blocking_job.h"
#include "window/source_window.h"

namespace qm::commands {
namespace {

// A copy of what the jump needs from the task, so the record and the lock can be dropped before
// the window work.
struct JumpTarget {
  SourceWindowMeta source;
  bool needs_attention = false;
};

Result<JumpTarget> read_jump_target(DbState& state, const std::string& id) {
  auto db = state.lock();
  if (!db) return std::move(db).take_error();
  Result<Task> task = (*db)->get_task_by_id(id);
  if (!task) return std::move(task).take_error();
  Task& t = *task;
  // The task is a local copy, so its strings can be moved out; focus_state is not among them and
  // is still intact for the comparison.
  return JumpTarget{{std::move(t.source_app), std::move(t.source_bundle_id), std::move(t.source_window_title),
                     t.source_pid, std::move(t.source_cwd)},
                    t.focus_state == "needs_attention"};
}

// Settles the attention once the user is back at the agent's window; a refusal is ignored.
void settle_attention(shell::App& app, DbState& state, const std::string& id) {
  auto db = state.lock();
  if (!db) return;
  (void)(*db)->set_focus_state(id, "focusing", std::nullopt, std::nullopt, false);
  emit_tasks_updated(app);
}

}  // namespace

Result<json::Text> jump_to_source_window(shell::App& app, const std::shared_ptr<DbState>& state,
                                         const std::string& id) {
  Result<JumpTarget> target = read_jump_target(*state, id);
  if (!target) return std::move(target).take_error();
  Result<std::string> activated =
      await_blocking_job(app, "activate source window task failed: ", [&app, source = target->source] {
        return window::activate_source_window(app, source);
      });
  if (!activated) return std::move(activated).take_error();
  if (target->needs_attention) settle_attention(app, *state, id);
  return reply_value(std::move(activated).value());
}

}  // namespace qm::commands
