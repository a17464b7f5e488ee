/*
 * Adapts two page calls to the store's methods by filling in the arguments the page does not
 * supply.
 */
#include "commands/tasks/page_task_bodies.h"

namespace qm::commands {

Result<TaskListing> list_recent_tasks(Database& db, const std::optional<std::int64_t>&) {
  // A default filter, whatever number of days was sent.
  return db.list_tasks(TaskFilter{});
}

Result<Task> set_focus_state_from_page(Database& db, const std::string& id, const std::string& state,
                                       const std::optional<std::string>& message) {
  return db.set_focus_state(id, state, message, std::nullopt, false);
}

}  // namespace qm::commands
