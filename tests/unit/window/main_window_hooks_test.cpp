#include "window/main_window_hooks.h"

#include "db/db_state.h"
#include "window/window_modes.h"
#include "window_fixture.h"

#include <chrono>
#include <thread>

namespace qm::window {
namespace {

class MainWindowHooks : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ASSERT_TRUE(apply_window_mode(app(), db(), "capsule").ok());
    // The store moves into the shared state the hooks look up.
    app().manage(make_db_state(std::move(*db_)));
    db_.reset();
    h_.platform->manual_clock().advance(std::chrono::seconds(1));
    events().clear();
  }
  void TearDown() override {
    wait_for_move_saves();
    WindowFixture::TearDown();
  }
  // The settled save runs on the main thread: the twin's runs it when drained.
  void wait_for_move_saves() {
    while (move_saves_pending(app())) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    h_.platform->main_twin().drain();
  }
  Settings stored() {
    auto guard = app().states().get<DbState>()->lock();
    return *(*guard)->get_settings();
  }
  void user_moves_to(double x, double y) {
    place_main(x, y, 280, 34);
    on_main_window_event(app(), {shell::WindowEventKind::Moved, kMainLabel, {x, y}, {280, 34}});
  }
};

TEST_F(MainWindowHooks, ADragIsSavedOnceAfterItsLastMove) {
  for (int i = 0; i < 10; ++i) {
    user_moves_to(600 + i, 400);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(panel_atomics().move_debounce_epoch.load(), 10u);
  wait_for_move_saves();
  EXPECT_EQ(events().named("settings-updated").size(), 1u);
  EXPECT_EQ(stored().capsule_x, 609);
}

TEST_F(MainWindowHooks, TheProgramsOwnMovesAreNotTheUsers) {
  // Within the span of our own move.
  mark_programmatic_move(app(), kLayoutMoveMs);
  user_moves_to(700, 300);
  EXPECT_EQ(panel_atomics().move_debounce_epoch.load(), 0u);

  // After it, the window manager's late answer to our own request still is not the user's.
  h_.platform->manual_clock().advance(std::chrono::seconds(1));
  shell::WindowEvent answer{shell::WindowEventKind::Moved, kMainLabel, {700, 300}, {280, 34}};
  answer.answers_request = true;
  on_main_window_event(app(), answer);
  EXPECT_EQ(panel_atomics().move_debounce_epoch.load(), 0u);
  EXPECT_EQ(panel_atomics().last_user_move_ms.load(), 0u);

  user_moves_to(720, 300);
  EXPECT_EQ(panel_atomics().move_debounce_epoch.load(), 1u);
  EXPECT_EQ(panel_atomics().last_user_move_ms.load(), now_ms(app()));
}

// A keyboard move through the window manager is one step; one back onto the place the program
// gave the window is the user's too.
TEST_F(MainWindowHooks, AStepBackOntoTheProgramsPlaceIsSaved) {
  const shell::Position given = main_window().position;  // (48, 830), the capsule's default
  for (double y : {given.y - 10, given.y}) {
    h_.platform->manual_clock().advance(std::chrono::seconds(1));
    user_moves_to(given.x, y);
    wait_for_move_saves();
    EXPECT_EQ(stored().capsule_y, static_cast<std::int32_t>(y));
  }
}

TEST_F(MainWindowHooks, FocusLossAndCloseSaveAtOnceFocusGainDoesNot) {
  place_main(10, 500, 280, 34);
  on_main_window_event(app(), {shell::WindowEventKind::Focused, kMainLabel, {}, {}});
  EXPECT_EQ(stored().capsule_dock_edge, "none");
  on_main_window_event(app(), {shell::WindowEventKind::Unfocused, kMainLabel, {}, {}});
  EXPECT_EQ(stored().capsule_dock_edge, "left");

  place_main(1150, 500, 280, 34);
  on_main_window_event(app(), {shell::WindowEventKind::CloseRequested, kMainLabel, {}, {}});
  EXPECT_EQ(stored().capsule_dock_edge, "right");
}

TEST_F(MainWindowHooks, APoisonedLockSavesNothing) {
  std::shared_ptr<DbState> state = app().states().get<DbState>();
  try {
    auto guard = state->lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  place_main(10, 500, 280, 34);
  on_main_window_event(app(), {shell::WindowEventKind::Unfocused, kMainLabel, {}, {}});
  EXPECT_TRUE(events().emitted().empty());
}

}  // namespace
}  // namespace qm::window
