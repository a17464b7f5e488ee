/*
 * Checks the built-in application context and runs whole app lifecycles on the headless platform,
 * whose twins stand in for windows, dialogs, events, processes and the clock. A test makes the
 * app, may install a setup hook, builds it with the context and runs it, then compares what the
 * twins recorded. The twin tests at the end skip the build and use the app's ports directly, since
 * later expectations about windows and dialogs rest on how the twins behave.
 */
#include "shell/builtin_context.h"
#include "shell/embedded_assets.h"
#include "shell/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <thread>

namespace qm::shell {
namespace {

using nlohmann::json;

TEST(BuiltinContext, IdentityMainWindowAndPolicy) {
  const Context c = build_builtin_context(embedded_assets());
  EXPECT_EQ(c.identity.product_name, "Quillmere");
  EXPECT_EQ(c.identity.version, "0.1.7");
  EXPECT_EQ(c.identity.identifier, "com.quillmere.desktop");
  ASSERT_EQ(c.windows.size(), 1u);
  const WindowConfig& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Quillmere");
  EXPECT_EQ(w.size, (Size{460, 680}));
  EXPECT_EQ(w.min_size, (Size{440, 540}));
  EXPECT_EQ(w.max_size, (Size{720, 960}));
  EXPECT_FALSE(w.position.has_value());
  EXPECT_FALSE(w.visible);
  EXPECT_TRUE(w.transparent);
  EXPECT_FALSE(w.decorations);
  EXPECT_FALSE(w.shadow);
  EXPECT_TRUE(w.always_on_top);
  EXPECT_TRUE(w.focus);
  EXPECT_TRUE(w.resizable);
  EXPECT_FALSE(w.skip_taskbar);
  EXPECT_EQ(c.default_window_icon.size(), 4096u);

  // The policy must list the script hashes in table order, each after a space, so the expected
  // text is built from the same table.
  std::string expected_scripts = "script-src 'self'";
  for (const auto& h : c.assets.script_hashes()) expected_scripts += " " + h;
  EXPECT_EQ(c.content_security_policy,
            "default-src 'self'; connect-src 'self'; img-src 'self' blob: data:; "
            "style-src 'self' 'unsafe-inline'; " +
                expected_scripts + "; font-src 'self' data:");
}

TEST(HeadlessApp, RunCreatesMainHiddenThenRunsTheHookAndReportsTheExit) {
  auto h = headless::make_headless_app();
  std::vector<std::string> order;
  std::thread worker;
  // The hook finds the main window already created but still hidden, and runs before Ready is
  // reported. The worker cannot be joined in here: its job needs the main thread, which is free
  // only once the hook has returned.
  h.app->set_setup_hook([&](App& app) -> Status {
    order.push_back(app.windows().exists("main") ? "hook saw main" : "hook without main");
    EXPECT_FALSE(app.windows().read("main")->visible);
    // Work from another thread reaches the main thread while the loop runs.
    worker = std::thread([&app] {
      Result<int> r =
          app.main_thread().invoke_and_wait([&app] { return app.main_thread().is_main_thread() ? 1 : 0; });
      EXPECT_TRUE(r);
      EXPECT_EQ(*r, 1);
      app.exit(3);
    });
    return ok_status();
  });
  ASSERT_TRUE(h.app->build(build_builtin_context(embedded_assets())));
  const int status = h.app->run([&](App&, RunEvent e) {
    order.push_back(e == RunEvent::Ready           ? "ready"
                    : e == RunEvent::ExitRequested ? "exit requested"
                                                   : "exit");
  });
  // Shows that the hook really started the worker; joining a thread that was never started would
  // throw.
  ASSERT_TRUE(worker.joinable());
  worker.join();
  EXPECT_EQ(status, 3);
  EXPECT_EQ(order, (std::vector<std::string>{"hook saw main", "ready", "exit requested", "exit"}));
}

TEST(HeadlessApp, AFailingSetupHookIsToldInADialogAndEndsTheLoopWithStatusOne) {
  auto h = headless::make_headless_app();
  h.app->set_setup_hook([](App&) -> Status { return err("init schema: file is not a database"); });
  ASSERT_TRUE(h.app->build(build_builtin_context(embedded_assets())));
  // Scripted ahead of run, since a dialog without a prepared answer fails, and run shows this one
  // itself.
  h.platform->dialog_twin().answer_message(true);
  testing::internal::CaptureStderr();
  const int status = h.app->run();
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(printed.find("init schema: file is not a database"), std::string::npos);
  const std::vector<headless::ShownDialog> shown = h.platform->dialog_twin().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, headless::ShownDialog::Kind::Message);
  EXPECT_EQ(shown[0].message.message, "init schema: file is not a database");
  EXPECT_EQ(shown[0].message.kind, MessageKind::Error);
}

TEST(HeadlessTwins, DialogsAnswerFromTheScriptInOrder) {
  auto h = headless::make_headless_app();
  auto& d = h.platform->dialog_twin();
  // Answers are used up in the order they were queued. An empty path is a successful result with
  // no file chosen, which differs from an error.
  d.answer_path(std::string("/tmp/export.json"));
  d.answer_path(std::nullopt);
  d.answer_message(true);
  Dialogs& port = h.app->dialogs();
  FileDialogOptions save{"Export", "quillmere.json", {{"JSON", {"json"}}}, "main"};
  EXPECT_EQ(*port.save_file(save), std::optional<std::string>("/tmp/export.json"));
  EXPECT_EQ(*port.open_file({}), std::nullopt);
  EXPECT_TRUE(
      *port.message({"Quillmere", "Sure?", MessageKind::Warning, MessageButtons::YesNo, std::nullopt}));
  // No answer is left for this fourth dialog, so it fails, yet it is still recorded and counted
  // below.
  Result<std::optional<std::string>> unscripted = port.open_file({});
  EXPECT_FALSE(unscripted);
  ASSERT_EQ(d.shown().size(), 4u);
  EXPECT_EQ(d.shown()[0].file.default_name, "quillmere.json");
}

TEST(HeadlessTwins, WindowsEventsAndProcessesAreRecorded) {
  auto h = headless::make_headless_app();
  WindowHost& w = h.app->windows();
  ASSERT_TRUE(w.create(main_window_config()));
  EXPECT_FALSE(w.create(main_window_config()));  // labels are unique
  EXPECT_FALSE(w.present("nope", WindowPresence::shown));
  EXPECT_EQ(w.present("nope", WindowPresence::shown).error(), "window not found: nope");
  EXPECT_EQ(w.read("nope").error(), "window not found: nope");
  // Frames are set in logical units and read back in physical ones. At a factor of 2 the position
  // 10,20 reads as 20,40 and the default size 460 by 680 as 920 by 1360.
  h.platform->window_twin().set_scale_factor(2.0);
  ASSERT_TRUE(w.set_frame("main", {.position = Position{10, 20}}));
  EXPECT_EQ(w.read("main")->outer_position, (Position{20, 40}));  // physical
  EXPECT_EQ(w.read("main")->inner_size, (Size{920, 1360}));

  std::vector<WindowEventKind> seen;
  w.on_window_event("main", [&](const WindowEvent& e) { seen.push_back(e.kind); });
  // Events carry physical positions: 100,50 is stored as 50,25 in the window twin.
  h.platform->window_twin().fire({WindowEventKind::Moved, "main", {100, 50}, {}});
  h.platform->window_twin().fire({WindowEventKind::CloseRequested, "main", {}, {}});
  EXPECT_EQ(seen, (std::vector<WindowEventKind>{WindowEventKind::Moved, WindowEventKind::CloseRequested}));
  EXPECT_EQ(h.platform->window_twin().window("main")->position, (Position{50, 25}));

  ASSERT_TRUE(h.app->events().emit("tasks-updated", qm::json::null_text()));
  ASSERT_EQ(h.platform->event_twin().named("tasks-updated").size(), 1u);

  auto& p = h.platform->process_twin();
  // Makes the start of xdg-open fail. A program with no script, like xclip below, succeeds with
  // exit code 0.
  p.script("xdg-open", err("No such file or directory"));
  EXPECT_FALSE(h.app->processes().spawn_detached({"xdg-open", "https://example.org"}));
  Result<ProcessOutput> run = h.app->processes().run({"xclip", "-o"});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->exit_code, 0);
  // The failed start is recorded as well, which makes two children.
  ASSERT_EQ(p.children().size(), 2u);
  EXPECT_TRUE(p.children()[0].detached);
  EXPECT_EQ(p.children()[1].argv, (std::vector<std::string>{"xclip", "-o"}));

  h.platform->manual_clock().advance(std::chrono::seconds(3));
  // The manual clock starts at 1767225600000 and moves only when told to, so three seconds add
  // exactly 3000.
  EXPECT_EQ(h.app->clock().now_ms(), 1767225603000);
}

}  // namespace
}  // namespace qm::shell
