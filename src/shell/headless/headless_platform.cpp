/*
 * Connects the twins to an App and lets a test call commands as a page would. The last window's
 * end asks the App to exit, and exit requests are both recorded here and passed to the main-thread
 * twin. Page calls go through App::deliver() and are awaited by polling.
 */
#include "shell/headless/headless_platform.h"

#include <future>

namespace qm::shell::headless {

Status HeadlessPlatform::attach(App& app) {
  windows_.on_last_window_gone([&app] { app.exit(0); });
  return ok_status();
}

int HeadlessPlatform::run_loop(const std::function<void()>& on_ready) { return main_.run_loop(on_ready); }

// Keeps its own copy of the first status, because the main-thread twin clears its copy when a loop
// starts.
void HeadlessPlatform::request_exit(int status) {
  {
    std::lock_guard lock(mutex_);
    if (!exit_status_) exit_status_ = status;
  }
  main_.request_exit(status);
}

std::optional<int> HeadlessPlatform::exit_status() const {
  std::lock_guard lock(mutex_);
  return exit_status_;
}

HeadlessApp make_headless_app() {
  auto platform = std::make_unique<HeadlessPlatform>();
  // Taken before the move, which leaves platform null.
  HeadlessPlatform* raw = platform.get();
  return {std::make_unique<App>(std::move(platform), 2, 4), raw};
}

CallOutcome call_command_text(App& app, const std::string& label, const std::string& command,
                              std::string args_json, std::chrono::milliseconds timeout) {
  // Shared with the reply callback, which may still run after a time-out has ended this function.
  auto answer = std::make_shared<std::promise<CallOutcome>>();
  auto future = answer->get_future();
  app.deliver(command, std::move(args_json), label, [answer](bool ok, std::string text) {
    // The page parses a success; a reply that is not JSON would fail there, so it shows here.
    nlohmann::json value = ok ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json(text);
    answer->set_value(CallOutcome{ok, std::move(value), true, std::move(text)});
  });
  auto* main = dynamic_cast<HeadlessMainThread*>(&app.main_thread());
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Waits in 2 ms slices, since the reply may depend on a closure that only this thread can run.
  // The deadline is checked between slices, so a long closure can overrun it.
  while (future.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
    if (main != nullptr && main->is_main_thread()) main->drain();
    if (std::chrono::steady_clock::now() > deadline) return CallOutcome{false, nullptr, false, {}};
  }
  return future.get();
}

CallOutcome call_command(App& app, const std::string& label, const std::string& command,
                         const nlohmann::json& args, std::chrono::milliseconds timeout) {
  return call_command_text(app, label, command,
                           args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), timeout);
}

}  // namespace qm::shell::headless
