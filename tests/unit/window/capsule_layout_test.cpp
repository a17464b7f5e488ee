/*
 * Checks the small capsule window: growing for a toolbar above and a drawer below its pill,
 * collapsing to a strip at a screen edge, coming back, and snapping after a drag. The tests place
 * the simulated main window, call one of the window functions, and compare the frame, the saved
 * settings and the events. The functions share recorded state, the extra height above the pill and
 * the collapsed flag, which outlives a call. Tests that move the window by hand therefore reset it
 * where the next step depends on it.
 */
#include "window/capsule_layout.h"

#include "window/main_window_hooks.h"
#include "window/window_modes.h"
#include "window_fixture.h"

#include <functional>
#include <thread>

namespace qm::window {
namespace {

// Puts each test in capsule mode and drops the events that the switch itself caused, so event
// lists hold only what the test did.
class CapsuleLayout : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ASSERT_TRUE(apply_window_mode(app(), db(), "capsule").ok());
    events().clear();
  }
  // The height now added above the pill. Later calls need it to find the pill inside the window.
  double layout_state() { return read_state(app().states().get<CapsuleLayoutState>()); }
};

TEST_F(CapsuleLayout, GrowsUpWhenThereIsRoomElseDown) {
  // The pill is 34 high. Growing 38 upward from y 85 would put the top at 47, which counts as no
  // room, so the height goes below: 34 + 38 = 72, with y unchanged and no extra recorded above.
  place_main(600, 85, 280, 34);
  Result<std::string> down = set_capsule_layout_window(app(), db(), 38, 0);
  ASSERT_TRUE(down.ok()) << down.error();
  EXPECT_EQ(*down, "bottom");
  EXPECT_EQ(main_window().position, (shell::Position{600, 85}));
  EXPECT_EQ(main_window().size, (shell::Size{280, 72}));
  EXPECT_EQ(layout_state(), 0.0);

  place_main(600, 400, 280, 34);
  // With room, the top goes to 400 - 38 = 362 and the height is 38 + 34 + 120 = 192, so the pill
  // itself stays where it was on the screen.
  EXPECT_EQ(*set_capsule_layout_window(app(), db(), 38, 120), "top");
  EXPECT_EQ(main_window().position, (shell::Position{600, 362}));
  EXPECT_EQ(main_window().size, (shell::Size{280, 192}));
  EXPECT_EQ(layout_state(), 38.0);
  EXPECT_TRUE(panel_atomics().capsule_drawer_active.load());
  EXPECT_FALSE(main_window().non_activating);  // a drawer takes the keyboard

  // Closing undoes the recorded 38: 362 + 38 = 400. The window also stops taking the keyboard.
  EXPECT_EQ(*set_capsule_layout_window(app(), db(), 0, 0), "top");
  EXPECT_EQ(main_window().position, (shell::Position{600, 400}));
  EXPECT_EQ(main_window().size, (shell::Size{280, 34}));
  EXPECT_TRUE(main_window().non_activating);
}

// Near the bottom edge the window moves up to make room below the pill; the pill's own place is
// what a save stores, and where the pill goes back when the room closes.
TEST_F(CapsuleLayout, RoomBelowAPillLowOnTheScreenLeavesItsPlaceAsItWas) {
  struct Case {
    const char* name;
    double top, bottom;
    shell::Rect window;
  };
  // Both windows end at 892. With the hint, 830 + 68 would reach 898, so the window rises by 6 to
  // 824. With toolbar and drawer, the top at 792 plus 192 would reach 984, so it rises by 92 to
  // 700.
  const Case cases[] = {
      {"the first-use hint's row", 0, 34, {{48, 824}, {280, 68}}},
      {"the toolbar and a drawer", 38, 120, {{48, 700}, {280, 192}}},
  };
  for (const Case& c : cases) {
    place_main(48, 830, 280, 34);
    write_state(app().states().get<CapsuleLayoutState>(), 0.0);
    ASSERT_TRUE(set_capsule_layout_window(app(), db(), c.top, c.bottom).ok()) << c.name;
    EXPECT_EQ((shell::Rect{main_window().position, main_window().size}), c.window) << c.name;

    // In the second case the pill is shown at 700 + 38 = 738, but the save must still store 830:
    // both the extra above and the lift are taken out again.
    save_current_window_geometry(app(), db(), "capsule");
    EXPECT_EQ(settings().capsule_y, 830) << c.name;
    EXPECT_EQ(settings().capsule_dock_edge, "none") << c.name;

    ASSERT_TRUE(set_capsule_layout_window(app(), db(), 0, 0).ok()) << c.name;
    EXPECT_EQ((shell::Rect{main_window().position, main_window().size}), (shell::Rect{{48, 830}, {280, 34}}))
        << c.name;
  }
}

// The lift is over once the window is placed anew: by the user's hand, or for the pill alone.
TEST_F(CapsuleLayout, TheLiftEndsWhereTheWindowIsPlacedAnew) {
  // Two ways of placing the window anew: a move event as from the user, and a restore to the bare
  // pill. The loop at the end of the test waits for move saves still pending on the app.
  const std::function<void()> placings[] = {
      [this] {
        h_.platform->manual_clock().advance(std::chrono::seconds(1));
        twin().fire({shell::WindowEventKind::Moved, kMainLabel, {600, 300}, {280, 68}});
      },
      [this] { ASSERT_TRUE(set_capsule_collapsed_window(app(), db(), false, false).ok()); },
  };
  // Connects window events to the real handler, so the fired move takes the same path as one from
  // the platform.
  twin().on_window_event(kMainLabel, [this](const shell::WindowEvent& e) { on_main_window_event(app(), e); });
  for (const auto& place_anew : placings) {
    place_main(48, 830, 280, 34);
    // Room below alone lifts the window from 830 to 824 and records no extra above.
    ASSERT_TRUE(set_capsule_layout_window(app(), db(), 0, 34).ok());
    place_anew();
    // Read after the new placing. With no extra above, the window's y is the pill's, and the saved
    // value must equal it: a lift still remembered would shift it by 6.
    const shell::Position at = main_window().position;
    save_current_window_geometry(app(), db(), "capsule");
    EXPECT_EQ(settings().capsule_y, static_cast<std::int32_t>(at.y));
  }
  while (move_saves_pending(app())) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST_F(CapsuleLayout, ClampsExtrasAndHoldsStillRightAfterAUserMove) {
  place_main(600, 400, 280, 34);
  // The upper extra is cut to 60 and the negative lower one to 0, hence a height of 34 + 60 = 94
  // and a top of 400 - 60 = 340.
  EXPECT_EQ(*set_capsule_layout_window(app(), db(), 100, -5), "top");
  EXPECT_EQ(layout_state(), 60.0);
  EXPECT_EQ(main_window().size, (shell::Size{280, 94}));
  EXPECT_EQ(main_window().position, (shell::Position{600, 340}));

  place_main(600, 400, 280, 34);
  // Placing the window does not clear the recorded extra, so the 60 from above is reset by hand.
  write_state(app().states().get<CapsuleLayoutState>(), 0.0);
  // At exactly 320 ms after a user move the window is still held: the call answers "top" but
  // changes neither size nor state. One millisecond later the same request is carried out.
  panel_atomics().last_user_move_ms = now_ms(app()) - 320;
  EXPECT_EQ(*set_capsule_layout_window(app(), db(), 38, 120), "top");
  EXPECT_EQ(main_window().size, (shell::Size{280, 34}));
  EXPECT_EQ(layout_state(), 0.0);

  h_.platform->manual_clock().advance(std::chrono::milliseconds(1));
  EXPECT_EQ(*set_capsule_layout_window(app(), db(), 38, 120), "top");
  EXPECT_EQ(main_window().size, (shell::Size{280, 192}));
}

TEST_F(CapsuleLayout, PanelModeAndCollapseAnswerWithoutTouchingTheWindow) {
  ASSERT_TRUE(apply_window_mode(app(), db(), "panel").ok());
  // A copy, so it keeps the frame from before the calls.
  const auto before = main_window();
  EXPECT_EQ(*set_capsule_layout_window(app(), db(), 38, 120), "top");
  // In panel mode a collapse request is no error; it answers false, meaning not collapsed.
  EXPECT_EQ(*set_capsule_collapsed_window(app(), db(), true, false), false);
  EXPECT_EQ(main_window().size, before.size);
  EXPECT_EQ(main_window().position, before.position);
}

TEST_F(CapsuleLayout, CollapsingPicksTheTopOrTheNearerSide) {
  // At y 103 the pill is near enough to the top and becomes a wide strip. At 143 it is not, and a
  // side is chosen: x 500 is closer to the left edge than to the right docking place at 1158, so
  // the strip is tall and narrow at x 0.
  struct Case {
    double y;
    const char* edge;
    shell::Size strip;
    shell::Position at;
  };
  // 50 and 90 points below the docked-top line (53), far from both sides.
  const Case cases[] = {{103, "top", {128, 14}, {500, 51}}, {143, "left", {14, 96}, {0, 143}}};
  for (const Case& c : cases) {
    // The case before left the capsule collapsed with an edge stored. Both are cleared, since a
    // second collapse would keep that edge.
    write_state(app().states().get<CapsuleCollapsedState>(), false);
    change_settings([](Settings& s) { s.capsule_dock_edge = "none"; });
    place_main(500, c.y, 280, 34);
    events().clear();
    Result<bool> collapsed = set_capsule_collapsed_window(app(), db(), true, false);
    ASSERT_TRUE(collapsed.ok()) << collapsed.error();
    EXPECT_TRUE(*collapsed);
    EXPECT_EQ(settings().capsule_dock_edge, c.edge);
    // The stored y is the pill's, not the strip's, so that restoring can bring the capsule back to
    // it.
    EXPECT_EQ(settings().capsule_y, static_cast<int>(c.y));
    EXPECT_EQ(main_window().size, c.strip) << c.edge;
    EXPECT_EQ(main_window().position, c.at) << c.edge;
    EXPECT_EQ(event_names(), (std::vector<std::string>{"capsule-dock-changed", "settings-updated",
                                                       "capsule-collapsed-changed"}));
  }
}

TEST_F(CapsuleLayout, CollapsingTwiceKeepsTheFirstEdgeAndPlace) {
  place_main(600, 103, 280, 34);
  ASSERT_TRUE(set_capsule_collapsed_window(app(), db(), true, false).ok());
  place_main(20, 700, 128, 14);  // the strip's place is never taken for the capsule's
  events().clear();
  // The repeated call announces the collapsed state again but changes no setting, so the dock and
  // settings events are missing.
  ASSERT_TRUE(set_capsule_collapsed_window(app(), db(), true, false).ok());
  EXPECT_EQ(settings().capsule_dock_edge, "top");
  EXPECT_EQ(settings().capsule_x, 600);
  EXPECT_EQ(settings().capsule_y, 103);
  EXPECT_EQ(event_names(), (std::vector<std::string>{"capsule-collapsed-changed"}));
  // A drawer request while collapsed is answered and ignored.
  EXPECT_EQ(*set_capsule_layout_window(app(), db(), 38, 120), "top");
  EXPECT_EQ(main_window().size, (shell::Size{128, 14}));
}

TEST_F(CapsuleLayout, RestoringWithPeekIsTallerAndTakesNoInput) {
  // Restoring takes its place from these settings, not from where the window happens to be.
  change_settings([](Settings& s) {
    s.capsule_dock_edge = "right";
    s.capsule_x = 1158;
    s.capsule_y = 400;
  });
  write_state(app().states().get<CapsuleCollapsedState>(), true);
  Result<bool> restored = set_capsule_collapsed_window(app(), db(), false, true);
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_FALSE(*restored);
  // The peek adds 40 to the pill's 34. While it shows, the mouse passes through and the window
  // cannot take focus.
  EXPECT_EQ(main_window().size, (shell::Size{280, 74}));
  EXPECT_EQ(main_window().position, (shell::Position{1158, 400}));
  EXPECT_TRUE(main_window().ignore_cursor_events);
  EXPECT_FALSE(main_window().focusable);

  // A restore without peek must undo both input flags as well as the height; otherwise the capsule
  // would stay unusable.
  ASSERT_TRUE(set_capsule_collapsed_window(app(), db(), false, false).ok());
  EXPECT_EQ(main_window().size, (shell::Size{280, 34}));
  EXPECT_FALSE(main_window().ignore_cursor_events);
  EXPECT_TRUE(main_window().focusable);
  EXPECT_FALSE(read_state(app().states().get<CapsuleCollapsedState>()));
}

TEST_F(CapsuleLayout, SizeFailuresCarryTheirOwnTexts) {
  place_main(600, 400, 280, 34);
  // The failure applies to the next frame change alone, so it is armed again before each call.
  twin().fail_next("set_frame", "gone");
  EXPECT_EQ(set_capsule_layout_window(app(), db(), 38, 120).error(), "set_capsule_layout size: gone");
  // The extra is not recorded when the resize failed; a later close would otherwise move the
  // window by 38 that was never added.
  EXPECT_EQ(layout_state(), 0.0);
  twin().fail_next("set_frame", "gone");
  EXPECT_EQ(set_capsule_collapsed_window(app(), db(), true, false).error(), "set collapsed size: gone");
  twin().fail_next("set_frame", "gone");
  EXPECT_EQ(set_capsule_collapsed_window(app(), db(), false, false).error(), "restore capsule size: gone");
}

TEST_F(CapsuleLayout, FinishingADragSnapsAndReturnsTheSettings) {
  // x 1150 is 8 points from the right docking place at 1158, so the window snaps there and keeps
  // its y. The returned settings already hold the new edge and place.
  place_main(1150, 300, 280, 34);
  Result<Settings> s = finish_capsule_drag_window(app(), db());
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(s->capsule_dock_edge, "right");
  EXPECT_EQ(s->capsule_x, 1158);
  EXPECT_EQ(main_window().position, (shell::Position{1158, 300}));
}

}  // namespace
}  // namespace qm::window
