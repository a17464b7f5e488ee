/*
 * Fills the command table with the task and subtask commands, pairing each page name with a store
 * method or a page-specific wrapper. The descriptors in each entry name the arguments expected
 * from the page and give their types, in the order of the function's parameters after the
 * database.
 */
#include "commands/tasks/task_commands.h"

#include "commands/binder.h"
#include "commands/tasks/page_task_bodies.h"

namespace qm::commands {

void add_task_commands(shell::CommandTable& table) {
  using namespace param;
  // The first two entries are bound as reading, the rest as changing, so a new command has to be
  // placed by whether it modifies the store. Argument names belong to the page and may differ from
  // the C++ ones: "focusState" fills the parameter state. Where neighbours share a type, as with
  // "mode" and "logicalToday" in defer_task, the compiler cannot notice a swap, so their order
  // must follow the method's signature.
  add_commands(
      table,
      {
          {"get_snapshot", reading<&Database::read_day_snapshot>(Text{"logicalToday"})},
          {"list_recent_tasks", reading<&list_recent_tasks>(OptionalInteger{"days"})},
          {"create_task", changing<&Database::create_task>(Record<CreateTaskInput>{"input"})},
          {"update_task", changing<&Database::update_task>(Record<UpdateTaskInput>{"input"})},
          {"toggle_complete", changing<&Database::toggle_complete>(Text{"id"})},
          {"set_task_completed", changing<&Database::set_task_completed>(Text{"id"}, Boolean{"completed"})},
          {"soft_delete_task", changing<&Database::soft_delete_task>(Text{"id"})},
          {"restore_task", changing<&Database::restore_task>(Text{"id"})},
          {"toggle_focus", changing<&Database::toggle_focus>(Text{"id"})},
          {"stop_focus", changing<&Database::stop_focus>(Text{"id"})},
          {"set_focus_state", changing<&set_focus_state_from_page>(Text{"id"}, Text{"focusState"},
                                                                   OptionalText{"attentionMessage"})},
          {"defer_task", changing<&Database::defer_task>(Text{"id"}, Text{"mode"}, Text{"logicalToday"})},
          {"rollover_tasks",
           changing<&Database::rollover_tasks>(Text{"action"}, TextList{"ids"}, Text{"logicalToday"})},
          {"reorder_tasks", changing<&Database::reorder_tasks>(TextList{"orderedIds"})},
          {"add_subtask", changing<&Database::add_subtask>(Text{"taskId"}, Text{"title"})},
          {"toggle_subtask", changing<&Database::toggle_subtask>(Text{"subtaskId"})},
          {"delete_subtask", changing<&Database::delete_subtask>(Text{"subtaskId"})},
          {"reorder_subtasks", changing<&Database::reorder_subtasks>(Text{"taskId"}, TextList{"orderedIds"})},
      });
}

}  // namespace qm::commands
