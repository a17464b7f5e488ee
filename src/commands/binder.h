#pragma once

// The binders of the simple page commands, whose body is one store call under the database
// lock. `reading<&Database::get_snapshot>(param::Text{"logicalToday"})` answers the call's
// value; `changing<&Database::toggle_focus>(param::Text{"id"})` also sends "tasks-updated"
// while the lock is still held, so a page reloading on it never sees the state before the
// change. `Op` is a member of Database or a free function taking `Database&` first; the
// parameters' values follow in the order given.

#include "commands/command_params.h"
#include "commands/command_reply.h"
#include "commands/events.h"
#include "db/db_state.h"
#include "shell/command_table.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

namespace qm::commands {

// The shared database handle, the first value of every store-bound command.
inline constexpr param::State<DbState> kDbState{"state"};

// The store call's result, the lock held for the call only.
template <auto Op, class... Values>
auto call_under_lock(DbState& state, Values&&... values)
    -> decltype(std::invoke(Op, std::declval<Database&>(), std::forward<Values>(values)...)) {
  auto db = state.lock();
  if (!db) return std::move(db).take_error();
  return std::invoke(Op, **db, std::forward<Values>(values)...);
}

template <auto Op, class... Params>
shell::CommandTable::Body reading(Params... params) {
  return param::bind(
      [](shell::App&, const std::shared_ptr<DbState>& state, auto&&... values) -> Result<json::Text> {
        // Written once the lock is let go: a large answer does not hold up the store's other users.
        return reply_of(call_under_lock<Op>(*state, std::forward<decltype(values)>(values)...));
      },
      kDbState, params...);
}

template <auto Op, class... Params>
shell::CommandTable::Body changing(Params... params) {
  return param::bind(
      [](shell::App& app, const std::shared_ptr<DbState>& state, auto&&... values) -> Result<json::Text> {
        auto db = state->lock();
        if (!db) return std::move(db).take_error();
        auto result = std::invoke(Op, **db, std::forward<decltype(values)>(values)...);
        if (!result) return std::move(result).take_error();
        emit_tasks_updated(app);
        return reply_value(result.value());
      },
      kDbState, params...);
}

// Where a command's body runs: within the delivery of the call on the main thread, or as a task
// on the async runtime's workers (anything that waits: dialogs, files, child processes).
enum class Runs { OnMainThread, OnWorker };

// One row of an area's table.
struct Command {
  std::string_view name;
  shell::CommandTable::Body body;
  Runs runs = Runs::OnMainThread;
};

inline void add_commands(shell::CommandTable& table, std::initializer_list<Command> commands) {
  for (const Command& command : commands) {
    if (command.runs == Runs::OnWorker) {
      table.add_async(std::string(command.name), command.body);
    } else {
      table.add_sync(std::string(command.name), command.body);
    }
  }
}

}  // namespace qm::commands
