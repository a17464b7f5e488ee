#pragma once

#include "shell/call.h"
#include "support/json_text.h"
#include "support/result.h"

#include <functional>
#include <map>
#include <string>

namespace qm::shell {

// Commands by exact name, each either synchronous (runs on the main thread within the delivery
// of the call) or asynchronous (runs as a task on the async runtime's workers). A body answers
// its value as finished JSON text, or its error text; the table sends that as the call's one
// reply. A body that throws is answered with the description of the exception.
class CommandTable {
 public:
  using Body = std::function<Result<json::Text>(const Call& call)>;

  // A second body for a name replaces the first.
  void add_sync(const std::string& name, Body body);
  void add_async(const std::string& name, Body body);
  bool contains(const std::string& name) const;

  // The command handler for App::set_command_handler. Unknown names answer false without
  // replying. The table must outlive the handler.
  CommandHandler handler() const;
  bool dispatch(Call call) const;

 private:
  struct Entry {
    Body body;
    bool async = false;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

// Runs a body and turns its outcome, or its exception, into the call's reply.
void answer_with(const Call& call, const CommandTable::Body& body);

}  // namespace qm::shell
