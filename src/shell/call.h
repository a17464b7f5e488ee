#pragma once

#include "shell/reply.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace qm::shell {

class App;

// One page call as the command handler receives it.
struct Call {
  std::string command;       // exactly as the page sent it
  std::string args;          // JSON text, normally an object; "null" when the page sent none
  std::string window_label;  // the window whose page called
  App* app = nullptr;        // the application handle
  Reply reply;               // takes exactly one answer
};

// The application's command handler: false means "no such command" (the shell then rejects
// the call with "Command <name> not found"); true means it replied or will reply.
using CommandHandler = std::function<bool(Call call)>;

// The arguments as a generic value, for the few readers that want one; null when they are not JSON.
nlohmann::json args_value(const Call& call);

// The text a call is rejected with when nobody handles its name.
std::string command_not_found_text(const std::string& command);

}  // namespace qm::shell
