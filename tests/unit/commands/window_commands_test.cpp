/*
 * Runs the window commands and checks their effect on the headless main window, on the stored
 * settings and on running focus timers. Commands go in as a page would send them, and the window
 * twin then shows size, flags and position. Ending the application is covered by two routes, the
 * quit command and a request from outside, which must leave the same state behind.
 */
#include "db/db_state.h"
#include "tests/support/desktop_fixture.h"

namespace qm::testing_support {
namespace {

class WindowCommands : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    ASSERT_TRUE(start().ok());
  }
  // Returns a copy of the window's state, so a check has to call it again after each command. The
  // main window must exist.
  shell::headless::HeadlessWindow main_window() { return *h_.platform->window_twin().window("main"); }
  json stored_settings() { return ok("get_settings"); }
};

TEST_F(WindowCommands, ReachTheMainWindowFromThePage) {
  // Mode names are case-sensitive: "Capsule" is not refused but answered with "panel".
  EXPECT_EQ(ok("set_window_mode", {{"mode", "Capsule"}}), "panel");
  EXPECT_EQ(ok("set_window_mode", {{"mode", "capsule"}}), "capsule");
  EXPECT_EQ(main_window().size, (shell::Size{280, 34}));
  EXPECT_EQ(ok("set_capsule_layout", {{"width", nullptr}, {"topExtra", 0}, {"bottomExtra", 120}}), "top");
  // The null width leaves 280 as it was, and the height grows by both extras: 34 + 0 + 120 = 154.
  EXPECT_EQ(main_window().size, (shell::Size{280, 154}));
  EXPECT_EQ(ok("set_capsule_collapsed", {{"collapsed", true}}), true);
  EXPECT_EQ(ok("set_capsule_collapsed", {{"collapsed", false}}), false);
  EXPECT_EQ(ok("finish_capsule_drag")["windowMode"], "capsule");
  EXPECT_EQ(ok("set_click_through", {{"enabled", true}}), true);
  EXPECT_TRUE(main_window().ignore_cursor_events);
  EXPECT_EQ(ok("set_window_mode", {{"mode", "panel"}}), "panel");
  EXPECT_EQ(ok("reset_panel_size")["panelWidth"], nullptr);
}

TEST_F(WindowCommands, APoisonedLockRefusesTheDatabaseCommands) {
  poison_db_lock();
  for (const char* command : {"set_window_mode", "reset_panel_size", "set_capsule_layout",
                              "set_capsule_collapsed", "finish_capsule_drag"}) {
    // One argument object serves all five commands. Keys a command does not use do no harm, and
    // the missing `width` is accepted, so the refusal comes from the lock and not from the
    // arguments.
    const json args = {{"mode", "panel"}, {"topExtra", 1}, {"bottomExtra", 2}, {"collapsed", true}};
    EXPECT_EQ(refusal(command, args), "db lock poisoned") << command;
  }
}

TEST_F(WindowCommands, SavingSettingsReappliesTheOverlayBehaviour) {
  json settings = stored_settings();
  settings["windowMode"] = "capsule";
  settings["capsuleShowOverFullscreen"] = false;
  ok("save_settings", {{"settings", settings}});
  EXPECT_TRUE(main_window().non_activating);
  EXPECT_FALSE(main_window().all_workspaces);
  // The same local record is sent again, so the mode is the only key that differs from the first
  // save.
  settings["windowMode"] = "panel";
  ok("save_settings", {{"settings", settings}});
  EXPECT_FALSE(main_window().non_activating);
}

TEST_F(WindowCommands, QuitAndAnEndFromOutsideStoreTheGeometryAndPauseTimers) {
  for (const bool from_outside : {false, true}) {
    const std::string id = create_task(from_outside ? "outside" : "quit")["id"];
    ok("toggle_focus", {{"id", id}});
    clock_.advance(std::chrono::seconds(40));
    // Each round uses its own x, so the value stored by the first round cannot satisfy the second.
    const double x = from_outside ? 500 : 400;
    ASSERT_TRUE(h_.platform->window_twin().set_frame("main", {.position = shell::Position{x, 200}}).ok());
    if (from_outside) {
      h_.app->request_from_outside(shell::OutsideRequest::End);
    } else {
      ok("quit_app");
    }
    EXPECT_EQ(h_.platform->exit_status(), std::optional<int>(0));
    EXPECT_EQ(stored_settings()["panelX"], x);
    bool paused = false;
    for (const json& t : ok("list_recent_tasks")) {
      // Focus ran for 40 seconds, so a paused timer has no start time and 40 booked seconds. A
      // task missing from the list leaves `paused` false and fails the check.
      if (t["id"] == id) paused = t["focusStartedAt"].is_null() && t["actualSec"] == 40;
    }
    EXPECT_TRUE(paused) << (from_outside ? "end request" : "quit_app");
  }
}

}  // namespace
}  // namespace qm::testing_support
