/*
 * Registers the task, focus, day and subtask commands that the pages call by name. Each entry
 * pairs a lambda with parameter descriptors; the lambda gets the decoded arguments and hands one
 * store call to read_under_lock or change_under_lock. These two helpers hold the rules for
 * locking, errors and replies, so the entries differ only in their arguments and their store call.
 * A changing command also announces the change to the windows, but only after the store call has
 * succeeded.
 */
#include "lib/task_commands.h"

#include "lib/command_params.h"
#include "lib/command_reply.h"
#include "lib/db_state.h"
#include "lib/events.h"

namespace qm {
namespace {

using Db = std::shared_ptr<DbState>;
using shell::App;
using Reply = Result<nlohmann::json>;

// Each registration lists it first, to match the Db parameter that follows App in its lambda.
const param::State<DbState> kDb{"state"};

// A reading command: one store call under the lock, no event.
template <class Op>
Reply read_under_lock(DbState& state, Op op) {
  // The guard lives until the function returns, so the store call and the reply made from it both
  // happen under the lock.
  auto db = state.lock();
  // When the lock fails, op does not run and the lock's error becomes the command's failure.
  if (!db) return std::move(db).take_error();
  return reply_of(op(**db));
}

// A changing command: the event goes out before the lock is released, so a page reloading on
// it never sees the state before the change.
template <class Op>
Reply change_under_lock(App& app, DbState& state, Op op) {
  auto db = state.lock();
  if (!db) return std::move(db).take_error();
  // op runs once and before this function returns, which is why callers can capture their
  // arguments by reference and move out of them.
  auto result = op(**db);
  // A refused change leaves here, so the pages are not told to reload for something that did not
  // happen.
  if (!result) return std::move(result).take_error();
  emit_tasks_updated(app);
  return reply_value(result.value());
}

// These lambdas leave App unnamed, because a reading command sends no event.
void add_reading_commands(shell::CommandTable& t) {
  t.add_sync("get_snapshot", param::bind(
                                 [](App&, const Db& db, const std::string& today) {
                                   // The day comes from the page as text and is passed on without
                                   // a check of its form here.
                                   return read_under_lock(*db,
                                                          [&](Database& d) { return d.get_snapshot(today); });
                                 },
                                 kDb, param::Text{"logicalToday"}));
  // `days` is read (so a wrong type is refused) but does not narrow the list.
  t.add_sync("list_recent_tasks", param::bind(
                                      [](App&, const Db& db, const std::optional<std::int64_t>&) {
                                        // The filter is the default one whatever the page sends: a
                                        // call with days 7 and a call without days ask the store
                                        // for the same list.
                                        return read_under_lock(*db, [](Database& d) {
                                          return d.list_tasks_filtered(TaskFilter{});
                                        });
                                      },
                                      kDb, param::OptionalInteger{"days"}));
}

void add_task_record_commands(shell::CommandTable& t) {
  t.add_sync("create_task", param::bind(
                                [](App& app, const Db& db, CreateTaskInput input) {
                                  // input is the lambda's own parameter, so it can be moved into
                                  // the store. Calling op a second time would hand over a
                                  // moved-from record.
                                  return change_under_lock(
                                      app, *db, [&](Database& d) { return d.create_task(std::move(input)); });
                                },
                                kDb, param::Record<CreateTaskInput>{"input"}));
  t.add_sync("update_task", param::bind(
                                [](App& app, const Db& db, UpdateTaskInput input) {
                                  return change_under_lock(
                                      app, *db, [&](Database& d) { return d.update_task(std::move(input)); });
                                },
                                kDb, param::Record<UpdateTaskInput>{"input"}));
  // For example, id "t1" makes change_under_lock take the lock, run toggle_complete("t1") on the
  // store, send the event and answer with the value the store returned. If the store refuses, the
  // event is skipped and its error is the answer.
  t.add_sync("toggle_complete", param::bind(
                                    [](App& app, const Db& db, const std::string& id) {
                                      return change_under_lock(
                                          app, *db, [&](Database& d) { return d.toggle_complete(id); });
                                    },
                                    kDb, param::Text{"id"}));
  // The page names the wanted state here, whereas toggle_complete sends only an id. The
  // descriptors follow the lambda's parameters, id and then completed, so a change to one list
  // needs the same change in the other.
  t.add_sync("set_task_completed", param::bind(
                                       [](App& app, const Db& db, const std::string& id, bool completed) {
                                         return change_under_lock(app, *db, [&](Database& d) {
                                           return d.set_task_completed(id, completed);
                                         });
                                       },
                                       kDb, param::Text{"id"}, param::Boolean{"completed"}));
  t.add_sync("soft_delete_task", param::bind(
                                     [](App& app, const Db& db, const std::string& id) {
                                       return change_under_lock(
                                           app, *db, [&](Database& d) { return d.soft_delete_task(id); });
                                     },
                                     kDb, param::Text{"id"}));
  t.add_sync("restore_task", param::bind(
                                 [](App& app, const Db& db, const std::string& id) {
                                   return change_under_lock(app, *db,
                                                            [&](Database& d) { return d.restore_task(id); });
                                 },
                                 kDb, param::Text{"id"}));
}

// These commands add no checks of their own on the task or its focus state; a refusal by the store
// reaches the page as the command's error.
void add_focus_commands(shell::CommandTable& t) {
  t.add_sync("toggle_focus", param::bind(
                                 [](App& app, const Db& db, const std::string& id) {
                                   return change_under_lock(app, *db,
                                                            [&](Database& d) { return d.toggle_focus(id); });
                                 },
                                 kDb, param::Text{"id"}));
  t.add_sync("stop_focus", param::bind(
                               [](App& app, const Db& db, const std::string& id) {
                                 return change_under_lock(app, *db,
                                                          [&](Database& d) { return d.stop_focus(id); });
                               },
                               kDb, param::Text{"id"}));
  // From the pages: no source window and no auto-focus; those are the local API's.
  t.add_sync("set_focus_state",
             param::bind(
                 [](App& app, const Db& db, const std::string& id, const std::string& state,
                    const std::optional<std::string>& message) {
                   return change_under_lock(app, *db, [&](Database& d) {
                     // The state is passed on as plain text, not compared with a list of known
                     // states here. A message the page leaves out arrives as an empty optional and
                     // stays distinct from an empty text.
                     return d.set_focus_state(id, state, message, std::nullopt, false);
                   });
                 },
                 kDb, param::Text{"id"}, param::Text{"focusState"}, param::OptionalText{"attentionMessage"}));
}

// Deferring and rolling over take the current day from the page instead of reading a clock here,
// so the store works with the same day the page sent.
void add_day_commands(shell::CommandTable& t) {
  // Three text parameters stand in a row, so swapping two descriptors would still compile and
  // would send the wrong text to the store. Keep their order equal to the lambda's.
  t.add_sync("defer_task", param::bind(
                               [](App& app, const Db& db, const std::string& id, const std::string& mode,
                                  const std::string& today) {
                                 return change_under_lock(
                                     app, *db, [&](Database& d) { return d.defer_task(id, mode, today); });
                               },
                               kDb, param::Text{"id"}, param::Text{"mode"}, param::Text{"logicalToday"}));
  t.add_sync("rollover_tasks",
             param::bind(
                 [](App& app, const Db& db, const std::string& action, const std::vector<std::string>& ids,
                    const std::string& today) {
                   // One store call covers the whole list, so there is one lock, one event and one
                   // reply however many ids are sent. An empty list is not held back and reaches
                   // the store too.
                   return change_under_lock(
                       app, *db, [&](Database& d) { return d.rollover_tasks(action, ids, today); });
                 },
                 kDb, param::Text{"action"}, param::TextList{"ids"}, param::Text{"logicalToday"}));
  t.add_sync("reorder_tasks", param::bind(
                                  [](App& app, const Db& db, const std::vector<std::string>& ids) {
                                    // The ids go on in the order the page sent them, with
                                    // duplicates left in.
                                    return change_under_lock(
                                        app, *db, [&](Database& d) { return d.reorder_tasks(ids); });
                                  },
                                  kDb, param::TextList{"orderedIds"}));
}

// The keys differ by what they identify: taskId is the parent task when adding or reordering,
// subtaskId the subtask itself when toggling or deleting. The plain id key of the task commands is
// not used here.
void add_subtask_commands(shell::CommandTable& t) {
  t.add_sync("add_subtask",
             param::bind(
                 [](App& app, const Db& db, const std::string& task_id, const std::string& title) {
                   return change_under_lock(app, *db,
                                            [&](Database& d) { return d.add_subtask(task_id, title); });
                 },
                 kDb, param::Text{"taskId"}, param::Text{"title"}));
  t.add_sync("toggle_subtask", param::bind(
                                   [](App& app, const Db& db, const std::string& id) {
                                     return change_under_lock(
                                         app, *db, [&](Database& d) { return d.toggle_subtask(id); });
                                   },
                                   kDb, param::Text{"subtaskId"}));
  t.add_sync("delete_subtask", param::bind(
                                   [](App& app, const Db& db, const std::string& id) {
                                     return change_under_lock(
                                         app, *db, [&](Database& d) { return d.delete_subtask(id); });
                                   },
                                   kDb, param::Text{"subtaskId"}));
  t.add_sync("reorder_subtasks",
             param::bind(
                 [](App& app, const Db& db, const std::string& task_id, const std::vector<std::string>& ids) {
                   // The parent's id goes along with the ordered list, so the store is told which
                   // task the order belongs to.
                   return change_under_lock(app, *db,
                                            [&](Database& d) { return d.reorder_subtasks(task_id, ids); });
                 },
                 kDb, param::Text{"taskId"}, param::TextList{"orderedIds"}));
}

}  // namespace

// Only fills the table; the store is not touched until a page calls one of the names.
void add_task_commands(shell::CommandTable& table) {
  add_reading_commands(table);
  add_task_record_commands(table);
  add_focus_commands(table);
  add_day_commands(table);
  add_subtask_commands(table);
}

}  // namespace qm
