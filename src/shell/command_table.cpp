/*
 * Maps a page call's command name to a body and carries the body's outcome back as the call's
 * reply. dispatch looks the name up, then either runs the body in place or spawns it on the app's
 * runtime; both ways end in answer_with.
 */
#include "shell/command_table.h"

#include "shell/app.h"

#include <exception>
#include <utility>

namespace qm::shell {

std::string command_not_found_text(const std::string& command) { return "Command " + command + " not found"; }

nlohmann::json args_value(const Call& call) {
  // With exceptions turned off, the parser gives a discarded value for malformed text, so a
  // cut-off {"a": reads the same as null.
  nlohmann::json value = nlohmann::json::parse(call.args, nullptr, false);
  return value.is_discarded() ? nlohmann::json(nullptr) : value;
}

void CommandTable::add_sync(const std::string& name, Body body) {
  entries_[name] = Entry{std::move(body), false};
}

void CommandTable::add_async(const std::string& name, Body body) {
  entries_[name] = Entry{std::move(body), true};
}

bool CommandTable::contains(const std::string& name) const { return entries_.count(name) != 0; }

void answer_with(const Call& call, const CommandTable::Body& body) {
  try {
    Result<json::Text> r = body(call);
    if (r) {
      call.reply.resolve(std::move(r).value());
    } else {
      call.reply.reject(r.error());
    }
  } catch (const std::exception& e) {
    call.reply.reject(job_failure_text(e.what()));
  } catch (...) {
    call.reply.reject(job_failure_text("unknown exception"));
  }
}

bool CommandTable::dispatch(Call call) const {
  auto it = entries_.find(call.command);
  if (it == entries_.end()) return false;
  const Entry& entry = it->second;
  // Without an app there is no runtime to spawn on, so even an async body then runs here, before
  // dispatch returns.
  if (!entry.async || call.app == nullptr) {
    answer_with(call, entry.body);
    return true;
  }
  // Async: the call (and so its reply slot) lives in the task until the body has answered.
  Body body = entry.body;
  // Copied before the call is moved into the task, so that a refused spawn can still be answered.
  Reply reply = call.reply;
  bool spawned =
      call.app->runtime().spawn([c = std::move(call), b = std::move(body)]() { answer_with(c, b); });
  if (!spawned) reply.reject(job_failure_text("the runtime is shutting down"));
  return true;
}

CommandHandler CommandTable::handler() const {
  return [this](Call call) { return dispatch(std::move(call)); };
}

}  // namespace qm::shell
