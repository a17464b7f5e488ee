// The main window under a window manager that answers in its own time, in another order, and
// keeps part of a window on the screen, as a real one does.
#include "db/db_state.h"
#include "window/capsule_layout.h"
#include "window/main_window_hooks.h"
#include "window/window_modes.h"
#include "window_fixture.h"

#include <chrono>
#include <thread>

namespace qm::window {
namespace {

using namespace std::chrono_literals;

class LateWindowManager : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    app().manage(make_db_state(std::move(*db_)));
    db_.reset();
    twin().on_window_event(kMainLabel,
                           [this](const shell::WindowEvent& e) { on_main_window_event(app(), e); });
  }
  void TearDown() override {
    settle();
    WindowFixture::TearDown();
  }

  template <class F>
  auto with_db(F&& f) {
    auto guard = app().states().get<DbState>()->lock();
    return f(**guard);
  }
  Settings stored() {
    return with_db([](Database& db) { return *db.get_settings(); });
  }
  void store(const std::function<void(Settings&)>& change) {
    with_db([&](Database& db) {
      Settings s = *db.get_settings();
      change(s);
      return db.save_settings(s).ok();
    });
  }
  void switch_to(const char* mode) {
    ASSERT_TRUE(with_db([&](Database& db) { return apply_window_mode(app(), db, mode); }).ok());
  }
  // Past the span in which any move is taken for our own, then the manager answers.
  void manager_answers() {
    h_.platform->manual_clock().advance(1s);
    twin().answer_requests();
    settle();
  }
  void settle() {
    while (move_saves_pending(app())) std::this_thread::sleep_for(5ms);
    h_.platform->main_twin().drain();
  }
  shell::Rect frame() { return {main_window().position, main_window().size}; }
};

TEST_F(LateWindowManager, SizeAndPlaceGoAsOneRequestSoNothingIsPushedBack) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> stored;
    bool collapse;
    shell::Rect want;
  };
  const Case cases[] = {
      {"a capsule docked low at the left",
       [](Settings& s) {
         s.capsule_x = 2;
         s.capsule_y = 856;
         s.capsule_dock_edge = "left";
       },
       false,
       {{2, 856}, {280, 34}}},
      {"the default place after a tall panel",
       [](Settings& s) { s.panel_height = 900; },
       false,
       {{48, 830}, {280, 34}}},
      {"the strip of a capsule hidden at the right edge",
       [](Settings& s) {
         s.capsule_x = 1158;
         s.capsule_y = 400;
         s.capsule_dock_edge = "right";
       },
       true,
       {{1426, 400}, {14, 96}}},
  };
  twin().set_window_manager({.late = true, .reorder = true, .clamp = true});
  for (const Case& c : cases) {
    store([](Settings& s) { s = Settings{}; });
    switch_to("panel");
    manager_answers();
    store(c.stored);
    switch_to("capsule");
    manager_answers();
    if (c.collapse) {
      ASSERT_TRUE(
          with_db([&](Database& db) { return set_capsule_collapsed_window(app(), db, true, false); }).ok());
      manager_answers();
    }
    EXPECT_EQ(frame(), c.want) << c.name;
    if (!c.collapse) {
      switch_to("panel");
      manager_answers();
      EXPECT_EQ(stored().capsule_y, std::optional<std::int32_t>(c.want.position.y)) << c.name;
    }
  }
}

// Until the manager answers, the window is where it was asked to go: the page's layout takes
// that place as the pill's, and the answer, however late, is not a move of the user's.
TEST_F(LateWindowManager, TheAskedFrameIsBelievedUntilTheAnswerWhichIsNotTheUsers) {
  twin().set_window_manager({.late = true});
  switch_to("panel");
  manager_answers();
  const Settings before = stored();
  events().clear();

  switch_to("capsule");
  Result<std::string> direction =
      with_db([&](Database& db) { return set_capsule_layout_window(app(), db, 0, 0); });
  ASSERT_TRUE(direction.ok()) << direction.error();
  manager_answers();

  EXPECT_EQ(frame(), (shell::Rect{{48, 830}, {280, 34}}));
  EXPECT_TRUE(events().named("capsule-dock-changed").empty());
  EXPECT_EQ(stored().capsule_x, before.capsule_x);
  EXPECT_EQ(stored().capsule_y, before.capsule_y);
  EXPECT_EQ(panel_atomics().move_debounce_epoch.load(), 0u);
}

}  // namespace
}  // namespace qm::window
