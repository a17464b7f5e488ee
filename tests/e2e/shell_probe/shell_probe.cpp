// A stand-in application for checking the shell alone: the real windows and pages with a few
// fake commands, so the bridge, dialogs and notifications can be driven through the test hook.
#include "shell/app.h"
#include "shell/builtin_context.h"
#include "shell/command_table.h"
#include "shell/embedded_assets.h"
#include "shell/gtk/gtk_platform.h"
#include "support/json_generic.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using nlohmann::json;
using qm::Result;
using qm::Status;
using namespace qm::shell;

namespace {

// A probe command over generic values: its arguments parsed, its result dumped.
using GenericBody = std::function<Result<json>(const Call& c, const json& args)>;
// Turns a body that works on json values into a command body that works on text: args_value reads
// the call's arguments, the body runs, and its result is dumped without indentation. An error from
// the body is passed on as it is, and nothing is dumped.
CommandTable::Body generic(GenericBody body) {
  return [body = std::move(body)](const Call& c) -> Result<qm::json::Text> {
    Result<json> r = body(c, args_value(c));
    if (!r) return std::move(r).take_error();
    // The replace handler puts U+FFFD where a string holds invalid UTF-8; the default, strict,
    // would throw out of the command.
    return qm::json::Text{r->dump(-1, ' ', false, json::error_handler_t::replace)};
  };
}

}  // namespace

int main() {
  Result<std::unique_ptr<Platform>> platform = gtk::make_gtk_platform();
  if (!platform) {
    std::fprintf(stderr, "shell_probe: %s\n", platform.error().c_str());
    return 1;
  }
  App app(std::move(*platform));
  app.add_plugin(Plugin::Notifications);
  app.add_plugin(Plugin::Dialogs);

  CommandTable commands;
  // Unlike the commands wrapped in generic, this one hands back the argument text as it came, with
  // no parsing or dumping between.
  commands.add_sync("echo", [](const Call& c) -> Result<qm::json::Text> { return qm::json::Text{c.args}; });
  // Refuses every call with a fixed text, so a caller can compare the error it receives with a
  // known one.
  commands.add_sync("fail",
                    [](const Call&) -> Result<qm::json::Text> { return qm::err("db lock poisoned"); });
  // Same reply as echo, but at least 200 ms later, so a caller can have other calls under way
  // meanwhile.
  commands.add_async("slow_echo", [](const Call& c) -> Result<qm::json::Text> {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return qm::json::Text{c.args};
  });
  commands.add_async(
      "save_dialog", generic([](const Call& c, const json&) -> Result<json> {
        App& a = *c.app;
        // Two results are nested: the outer one fails when the blocking task could not be run, the
        // inner one when the dialog reported an error. The two messages differ, since only the
        // outer one gets the "export dialog task failed" prefix.
        Result<Result<std::optional<std::string>>> r = a.runtime().run_blocking([&a] {
          return a.dialogs().save_file({"Export", "quillmere.json", {{"JSON", {"json"}}}, "main"});
        });
        if (!r) return qm::err("export dialog task failed: " + r.error());
        if (!*r) return qm::err(r->error());
        // Here **r is the optional and ***r the path inside it. A path is replied as a string and
        // an empty optional as null, so null is not an error.
        return **r ? json(***r) : json(nullptr);
      }));
  commands.add_async("confirm", generic([](const Call& c, const json&) -> Result<json> {
                       App& a = *c.app;
                       // Nested as in save_dialog. Both errors are ruled out before **r is read,
                       // so false in the reply is the dialog's own answer and not a failure.
                       Result<Result<bool>> r = a.runtime().run_blocking([&a] {
                         return a.dialogs().message(
                             {"Quillmere", "Continue?", MessageKind::Info, MessageButtons::OkCancel, "main"});
                       });
                       if (!r) return qm::err(r.error());
                       if (!*r) return qm::err(r->error());
                       return json(**r);
                     }));
  // value() falls back only when a key is absent, so a call with {} opens a 320 by 200 window
  // labelled "second" on the quick-capture view. The title follows the label.
  commands.add_sync("open_window", generic([](const Call& c, const json& args) -> Result<json> {
                      WindowConfig w;
                      w.label = args.value("label", "second");
                      w.url = args.value("url", "index.html?view=quick-capture");
                      w.title = w.label;
                      w.size = {320, 200};
                      w.skip_taskbar = args.value("skipTaskbar", false);
                      w.focusable = args.value("focusable", true);
                      w.always_on_top = args.value("alwaysOnTop", false);
                      w.decorations = args.value("decorations", true);
                      w.file_drop = args.value("fileDrop", false);
                      Status s = c.app->windows().create(w);
                      if (!s) return qm::err(s.error());
                      return json(nullptr);
                    }));
  // Applies one change and then reads the window back, so the reply carries what the host reports
  // and not the numbers asked for. With op "size", width 400 and height 300, set_frame gets
  // Size{400, 300}; a dimension left out counts as 0.
  commands.add_sync("window_op", generic([](const Call& c, const json& args) -> Result<json> {
                      WindowHost& w = c.app->windows();
                      const std::string label = args.value("label", "main");
                      const std::string op = args.value("op", "");
                      WindowBehaviour behaviour;
                      FrameRequest frame;
                      if (op == "ignore_cursor") behaviour.ignore_cursor_events = args.value("on", true);
                      if (op == "on_top") behaviour.always_on_top = args.value("on", true);
                      if (op == "position")
                        frame.position = Position{args.value("x", 0.0), args.value("y", 0.0)};
                      if (op == "size")
                        frame.size = Size{args.value("width", 0.0), args.value("height", 0.0)};
                      // Only the chosen branch is evaluated. A missing op is the empty string and
                      // ends in the "unknown op" error, so a window cannot be read here without
                      // naming a change.
                      Status s = op == "ignore_cursor" || op == "on_top" ? w.set_behaviour(label, behaviour)
                                 : op == "position" || op == "size"      ? w.set_frame(label, frame)
                                                                    : Status(qm::err("unknown op " + op));
                      if (!s) return qm::err(s.error());
                      Result<WindowReading> r = w.read(label);
                      if (!r) return qm::err("query failed");
                      // Stays null when the reading has no monitor. The width is taken from the
                      // full bounds but the height from the work area, hence the name workHeight.
                      json monitor = nullptr;
                      if (r->monitor) {
                        monitor = {{"width", r->monitor->bounds.size.width},
                                   {"workHeight", r->monitor->work_area.size.height}};
                      }
                      // The position is the outer one and the size the inner one, so together they
                      // need not describe a single rectangle.
                      return json{{"x", r->outer_position.x},
                                  {"y", r->outer_position.y},
                                  {"width", r->inner_size.width},
                                  {"height", r->inner_size.height},
                                  {"monitor", monitor}};
                    }));
  // An absent payload is sent as json null, and an absent event name as "ping".
  commands.add_sync("emit", generic([](const Call& c, const json& args) -> Result<json> {
                      Status s = c.app->events().emit(args.value("event", "ping"),
                                                      qm::json::generic_text(args.value("payload", json())));
                      if (!s) return qm::err(s.error());
                      return json(nullptr);
                    }));
  commands.add_sync("hotkey", generic([](const Call& c, const json& args) -> Result<json> {
                      App& a = *c.app;
                      static bool initialised = false;
                      // The handler is installed on the first call, even one that unregisters. The
                      // flag is set only after init succeeds, so after a failure the next call
                      // tries again.
                      if (!initialised) {
                        // The reported state is ignored, so the event does not tell one state from
                        // another. The handler outlives this call and keeps a reference to the
                        // App, which main owns.
                        Status s = a.hotkeys().init([&a](const Hotkey& h, HotkeyState) {
                          (void)a.events().emit(
                              "hotkey",
                              qm::json::generic_text({{"key", h.key}, {"ctrl", h.ctrl}, {"shift", h.shift}}));
                        });
                        if (!s) return qm::err(s.error());
                        initialised = true;
                      }
                      // Filled by position: ctrl, alt, shift, a fourth flag that this command
                      // leaves false, then the key.
                      Hotkey h{args.value("ctrl", false), args.value("alt", false),
                               args.value("shift", false), false, args.value("key", "")};
                      Status s = args.value("unregister", false) ? a.hotkeys().unregister_hotkey(h)
                                                                 : a.hotkeys().register_hotkey(h);
                      if (!s) return qm::err(s.error());
                      return json(nullptr);
                    }));
  commands.add_async("tray", generic([](const Call& c, const json&) -> Result<json> {
                       App& a = *c.app;
                       std::vector<TrayItem> items = {
                           {"primary_window_action", "Show", TrayItem::Kind::Normal, false, true},
                           {"presentation_dnd", "Do not disturb", TrayItem::Kind::Check, false, true},
                           {"sep", "", TrayItem::Kind::Separator, false, true},
                           {"quit", "Quit", TrayItem::Kind::Normal, false, true},
                       };
                       // The tray has to exist before the calls below, which address its items by
                       // the ids given here. A click sends the item's id to the pages as the
                       // payload of "tray-click".
                       Status s =
                           a.tray().create("main-tray", "Quillmere", items, [&a](const std::string& id) {
                             (void)a.events().emit("tray-click", qm::json::generic_text(id));
                           });
                       if (!s) return qm::err(s.error());
                       if (Status l = a.tray().set_label("primary_window_action", "Hide"); !l)
                         return qm::err(l.error());
                       if (Status k = a.tray().set_checked("presentation_dnd", true); !k)
                         return qm::err(k.error());
                       // No item has this id, so the error text is the useful result: the command
                       // replies with it, and an empty string would mean that the unknown id was
                       // accepted.
                       Status missing = a.tray().set_label("nope", "x");
                       return json(missing ? "" : missing.error());
                     }));
  // Without "enable" the call turns autostart off. The reply comes from is_enabled after the
  // change, not from the argument.
  commands.add_sync("autostart", generic([](const Call& c, const json& args) -> Result<json> {
                      Autostart& a = c.app->autostart();
                      Status s = args.value("enable", false) ? a.enable() : a.disable();
                      if (!s) return qm::err(s.error());
                      Result<bool> on = a.is_enabled();
                      if (!on) return qm::err(on.error());
                      return json(*on);
                    }));
  app.set_command_handler(commands.handler());
  // QM_PROBE_EXTRA_WINDOWS=n opens n more windows at start (the shell benchmark uses it).
  const char* extra = std::getenv("QM_PROBE_EXTRA_WINDOWS");
  // An unset variable or one that does not start with a number gives 0, and the loop below does
  // nothing for 0 or less. A value of 3 opens extra-1, extra-2 and extra-3.
  const int extra_windows = extra != nullptr ? std::atoi(extra) : 0;
  // Each extra window is the main window's configuration with its own label, made visible. The
  // first one that fails ends the hook with its error, before "main" is presented.
  app.set_setup_hook([extra_windows](App& a) -> Status {
    for (int i = 1; i <= extra_windows; ++i) {
      WindowConfig w = main_window_config();
      w.label = "extra-" + std::to_string(i);
      w.visible = true;
      Status s = a.windows().create(w);
      if (!s) return s;
    }
    return a.windows().present("main", WindowPresence::shown);
  });

  Status built = app.build(build_builtin_context(embedded_assets()));
  if (!built) {
    std::fprintf(stderr, "error while building Quillmere: %s\n", built.error().c_str());
    return 1;
  }
  // The exit line goes to standard error, and what run returns becomes the process's exit status.
  const int status = app.run([](App&, RunEvent e) {
    if (e == RunEvent::Exit) std::fputs("shell_probe: exit event\n", stderr);
  });
  return status;
}
