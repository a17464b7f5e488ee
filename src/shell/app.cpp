/*
 * Carries the application through its life on top of a platform: build stores the context and
 * attaches the platform, run enters the loop, and the loop's ready step creates the windows and
 * runs the setup hook. build has to come first, because start reads the context without checking
 * for it. Page calls enter through deliver, which sends names with the shell prefix to the shell's
 * own operations and the rest to the command handler. Slow notification work moves from there to
 * the runtime's workers, and the reply travels with it.
 */
#include "shell/app.h"

#include "shell/shell_operations.h"
#include "support/json_writer.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace qm::shell {

App::App(std::unique_ptr<Platform> platform, std::size_t workers, std::size_t blocking)
    : platform_(std::move(platform)), runtime_(workers, blocking) {}

App::~App() = default;

void App::add_plugin(Plugin plugin) { plugins_.insert(plugin); }

bool App::has_plugin(Plugin plugin) const { return plugins_.count(plugin) != 0; }

void App::set_setup_hook(SetupHook hook) { setup_hook_ = std::move(hook); }

void App::set_command_handler(CommandHandler handler) { command_handler_ = std::move(handler); }

Status App::build(Context context) {
  // Stored before attach, so that context() already holds a value when the platform receives the
  // application.
  context_.emplace(std::move(context));
  return platform_->attach(*this);
}

Status App::start() {
  // The first window that fails ends the step: later windows are not tried and the setup hook does
  // not run. The label goes in front of the error, as in "create window main: ...".
  for (const WindowConfig& w : context_->windows) {
    Status s = windows().create(w);
    if (!s) return err("create window " + w.label + ": " + s.error());
  }
  if (setup_hook_) return setup_hook_(*this);
  return ok_status();
}

int App::run(RunEventHandler on_event) {
  // Set before the loop starts, because a failing start calls exit, which reads on_event_ to
  // announce ExitRequested.
  on_event_ = std::move(on_event);
  const int status = platform_->run_loop([this] {
    Status s = start();
    if (!s) {
      std::fprintf(stderr, "quillmere: %s\n", s.error().c_str());
      // Started from a menu, nobody reads standard error: the same text in a dialog, then the end.
      (void)dialogs().message({"Quillmere", s.error(), MessageKind::Error, MessageButtons::Ok, std::nullopt});
      exit(1);
      return;
    }
    if (on_event_) on_event_(*this, RunEvent::Ready);
  });
  if (on_event_) on_event_(*this, RunEvent::Exit);
  return status;
}

void App::exit(int status) {
  // exchange lets only the first caller through, so ExitRequested is posted at most once even when
  // several threads call exit. The request to the platform below is made on each call, whatever
  // the flag says.
  if (!exit_requested_.exchange(true) && on_event_) {
    // Tell the core on the main thread, before the loop ends.
    main_thread().post([this] { on_event_(*this, RunEvent::ExitRequested); });
  }
  platform_->request_exit(status);
}

void App::set_outside_request_handler(OutsideRequestHandler handler) {
  outside_request_handler_ = std::move(handler);
}

void App::request_from_outside(OutsideRequest request) {
  if (outside_request_handler_) {
    outside_request_handler_(*this, request);
  } else if (request == OutsideRequest::End) {
    exit(0);
  }
}

void App::deliver(const std::string& command, std::string args, const std::string& label, ReplySink sink) {
  // The call gets a copy of the reply. The local one stays usable after std::move(call), so the
  // branches below can still reject when the handler declines or throws.
  Reply reply(std::move(sink), "command " + command + " ended without a reply");
  Call call{command, std::move(args), label, this, reply};
  try {
    // A name with the shell prefix does not fall through to the command handler; if the shell does
    // not know it, the page gets the not-found text.
    if (command.starts_with(kShellPrefix)) {
      if (!handle_shell_operation(call)) reply.reject(command_not_found_text(command));
      return;
    }
    if (!command_handler_ || !command_handler_(std::move(call))) {
      reply.reject(command_not_found_text(command));
    }
  } catch (const std::exception& e) {
    reply.reject(job_failure_text(e.what()));
  } catch (...) {
    reply.reject(job_failure_text("unknown exception"));
  }
}

namespace {

// Null counts as missing, while another type is an error even for an optional key: {"body":5}
// gives "body must be a string", {"body":null} gives an empty string. Arguments that are not an
// object are treated as having no keys.
Result<std::string> text_arg(const nlohmann::json& args, const char* key, bool required) {
  if (args.is_object()) {
    auto it = args.find(key);
    if (it != args.end() && it->is_string()) return it->get<std::string>();
    if (it != args.end() && !it->is_null()) return err(std::string(key) + " must be a string");
  }
  if (required) return err("missing " + std::string(key));
  return std::string();
}

}  // namespace

// The few shell operations the pages use. False for a name the shell does not offer.
bool App::handle_shell_operation(const Call& call) {
  const std::string& op = call.command;
  const bool known =
      op == kStartDragging || op == kNotificationPermission || op == kNotificationRequest || op == kNotify;
  if (!known) return false;
  // True means the call has been answered, not that it was allowed. A refusal therefore returns
  // true as well; false would make deliver reject it a second time as not found.
  if (!context_ || !context_->permissions.allows(call.window_label, op)) {
    call.reply.reject(op + " not allowed in window " + call.window_label);
    return true;
  }
  if (op == kStartDragging) {
    Status s = windows().start_dragging(call.window_label);
    s ? call.reply.resolve(json::null_text()) : call.reply.reject(s.error());
    return true;
  }
  if (op == kNotificationPermission) {
    call.reply.resolve(json::Text{json::quote_string(notifier().permission_state())});
    return true;
  }
  // Requests and notifications talk to the notification service; keep that off the main thread.
  Call job = call;
  // The task owns its copy of the call, since the reference points to a local of deliver, which
  // may return before the worker runs.
  runtime_.spawn([this, job = std::move(job)] {
    if (job.command == kNotificationRequest) {
      Result<std::string> r = notifier().request_permission();
      r ? job.reply.resolve(json::Text{json::quote_string(*r)}) : job.reply.reject(r.error());
      return;
    }
    const nlohmann::json args = args_value(job);
    Result<std::string> title = text_arg(args, "title", true);
    Result<std::string> body = text_arg(args, "body", false);
    if (!title) return void(job.reply.reject("shell:notify: " + title.error()));
    if (!body) return void(job.reply.reject("shell:notify: " + body.error()));
    Status s = notifier().notify(*title, *body);
    s ? job.reply.resolve(json::null_text()) : job.reply.reject(s.error());
  });
  return true;
}

}  // namespace qm::shell
