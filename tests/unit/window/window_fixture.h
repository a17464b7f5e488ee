#pragma once

// The main window on the headless twin, on a 1440 x 900 screen whose work area is
// (0, 25, 1440, 875), with a real settings store in a temporary folder. With
// QM_TWIN_WINDOW_MANAGER=late the twin's window manager answers each request only when the test
// looks at the window, sizes after places, and keeps a tenth of a window on the screen.

#include "db/database.h"
#include "shell/headless/headless_platform.h"
#include "tests/support/temp_dir.h"
#include "window/panel_layer.h"
#include "window/window_states.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qm::window::testing {

namespace fs = std::filesystem;

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<Database> db = Database::open(root_);
    ASSERT_TRUE(db.ok()) << db.error();
    db_.emplace(std::move(db).value());

    h_ = shell::headless::make_headless_app();
    shell::App& app = *h_.app;
    app.manage(std::make_shared<ClickThroughState>());
    app.manage(std::make_shared<CapsuleLayoutState>());
    app.manage(std::make_shared<CapsuleLiftState>());
    app.manage(std::make_shared<CapsuleCollapsedState>());
    app.manage(std::make_shared<PassiveEdgePeekState>());
    twin().set_monitor({"screen", {{0, 0}, {1440, 900}}, {{0, 25}, {1440, 875}}, 1.0});
    shell::WindowConfig main;
    main.label = kMainLabel;
    main.size = {460, 680};
    main.visible = false;
    ASSERT_TRUE(twin().create(main).ok());
    const char* manager = std::getenv("QM_TWIN_WINDOW_MANAGER");
    late_manager_ = manager != nullptr && std::string(manager) == "late";
    if (late_manager_) twin().set_window_manager({.late = true, .reorder = true, .clamp = true});
    reset_atomics();
  }

  void TearDown() override { h_.app.reset(); }

  static void reset_atomics() {
    PanelAtomics& a = panel_atomics();
    a.last_user_move_ms = 0;
    a.programmatic_move_until_ms = 0;
    a.main_window_frame_epoch = 0;
    a.move_debounce_epoch = 0;
    a.capsule_drawer_active = false;
  }

  shell::App& app() { return *h_.app; }
  Database& db() { return *db_; }
  shell::headless::HeadlessWindowHost& twin() { return h_.platform->window_twin(); }
  shell::headless::RecordingEvents& events() { return h_.platform->event_twin(); }
  // The window as the test sees it: a late manager answers what waits first.
  shell::headless::HeadlessWindow main_window() {
    if (late_manager_) twin().answer_requests();
    return *twin().window(kMainLabel);
  }

  Settings settings() {
    Result<Settings> s = db().get_settings();
    EXPECT_TRUE(s.ok());
    return s.ok() ? *s : Settings{};
  }
  void store(const Settings& s) { ASSERT_TRUE(db().save_settings(s).ok()); }
  template <class F>
  void change_settings(F&& f) {
    Settings s = settings();
    f(s);
    store(s);
  }
  // The window is there, as the user or the manager left it.
  void place_main(double x, double y, double w, double h) {
    ASSERT_TRUE(
        twin().set_frame(kMainLabel, {.size = shell::Size{w, h}, .position = shell::Position{x, y}}).ok());
    if (late_manager_) twin().answer_requests();
  }
  std::vector<std::string> event_names() {
    std::vector<std::string> out;
    for (const auto& e : events().emitted()) out.push_back(e.name);
    return out;
  }

  qm::testing::TempDir tmp_;
  const fs::path root_ = tmp_.path();
  std::optional<Database> db_;
  shell::headless::HeadlessApp h_;
  bool late_manager_ = false;
};

}  // namespace qm::window::testing
