/*
 * Runs mode switches, geometry saving, the panel reset and click-through on the headless main
 * window, and checks both the resulting window and the stored settings. A test usually applies a
 * mode or places the window, calls the function under test, then reads back through main_window(),
 * which lets a late window manager answer first. App state such as the collapsed flag is written
 * directly where a test needs the capsule in a special condition. Events are cleared before the
 * step whose events are compared.
 */
#include "window/window_modes.h"

#include "window_fixture.h"

namespace qm::window {
namespace {

using testing::WindowFixture;
using WindowModes = WindowFixture;

// The mode is compared exactly, and the answer, the stored setting and the event carry "panel"
// rather than the text passed in.
TEST_F(WindowModes, AnyTextButCapsuleAppliesThePanelAtItsDefaultPlace) {
  for (const char* mode : {"panel", "Capsule", ""}) {
    Result<std::string> applied = apply_window_mode(app(), db(), mode);
    ASSERT_TRUE(applied.ok()) << applied.error();
    EXPECT_EQ(*applied, "panel") << mode;
  }
  const auto w = main_window();
  EXPECT_TRUE(w.visible);
  EXPECT_TRUE(w.resizable);
  EXPECT_EQ(w.size, (shell::Size{460, 680}));
  // The default place is 24 from the right edge and 52 below the top of the work area: x = 956, y
  // = 77.
  EXPECT_EQ(w.position, (shell::Position{1440 - 460 - 24, 25 + 52}));
  EXPECT_EQ(w.min_size, (shell::Size{440, 540}));
  EXPECT_EQ(w.max_size, (shell::Size{720, 960}));
  EXPECT_FALSE(w.non_activating);
  EXPECT_EQ(settings().window_mode, "panel");
  EXPECT_EQ(events().named("window-mode-changed").back().payload, "panel");
}

TEST_F(WindowModes, CapsuleTakesItsSizeDefaultPlaceAndNonActivatingFloat) {
  ASSERT_TRUE(apply_window_mode(app(), db(), "capsule").ok());
  const auto w = main_window();
  EXPECT_FALSE(w.resizable);
  // The panel's minimum of 440 x 540 has to be lifted, since the capsule's 280 x 34 lies below it.
  EXPECT_EQ(w.min_size, std::nullopt);
  EXPECT_EQ(w.size, (shell::Size{280, 34}));
  // The work area ends at 25 + 875 = 900, so y = 830 leaves a gap of 36 under the capsule.
  EXPECT_EQ(w.position, (shell::Position{48, 900 - 34 - 36}));
  EXPECT_TRUE(w.non_activating);
  EXPECT_TRUE(w.all_workspaces);  // capsuleShowOverFullscreen defaults to true
  EXPECT_EQ(w.level, shell::PanelLevel::Status);
  EXPECT_EQ(settings().window_mode, "capsule");
}

// The width of 900 is cut to the maximum of 720, and the height, never stored, takes its default
// of 680. A capsule x without a y is not used, so the place is the default one, not (700, 830).
TEST_F(WindowModes, SavedSizesAreClampedAndPartialPlacesIgnored) {
  change_settings([](Settings& s) {
    s.panel_width = 900;
    s.capsule_x = 700;  // without capsuleY: both fall back
  });
  ASSERT_TRUE(apply_window_mode(app(), db(), "panel").ok());
  EXPECT_EQ(main_window().size, (shell::Size{720, 680}));
  ASSERT_TRUE(apply_window_mode(app(), db(), "capsule").ok());
  EXPECT_EQ(main_window().position, (shell::Position{48, 830}));
}

TEST_F(WindowModes, ASwitchHoldsTheWindowAtNoSizeInBetween) {
  // A size in between (the panel's minimum while the capsule's size still stood) could be
  // reported late by the window system and kept.
  struct Case {
    const char* from;
    std::optional<shell::Size> resized_to;  // by the user, in the first mode
    const char* to;
    shell::Size final_size;
  };
  const Case cases[] = {
      {"capsule", std::nullopt, "panel", {460, 680}},
      {"panel", std::nullopt, "capsule", {280, 34}},
      {"panel", shell::Size{600, 800}, "capsule", {280, 34}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(apply_window_mode(app(), db(), c.from).ok());
    if (c.resized_to) {
      ASSERT_TRUE(twin().set_frame(kMainLabel, {.size = *c.resized_to}).ok());
    }
    // Reading through main_window() lets a late manager settle the first mode and the user's
    // resize, so those sizes are counted before the switch.
    const std::size_t before = main_window().held_sizes.size();
    ASSERT_TRUE(apply_window_mode(app(), db(), c.to).ok());
    const std::vector<shell::Size> held = main_window().held_sizes;
    const std::vector<shell::Size> since(held.begin() + static_cast<std::ptrdiff_t>(before), held.end());
    // Exactly one new size is allowed, so a repeated final size fails as well as one in between.
    EXPECT_EQ(since, std::vector<shell::Size>{c.final_size}) << c.from << " -> " << c.to;
  }
}

// The panel's geometry is read from the live window before the capsule's size replaces it;
// otherwise the user's last placement would be lost.
TEST_F(WindowModes, SwitchingFirstStoresTheOldModesGeometry) {
  ASSERT_TRUE(apply_window_mode(app(), db(), "panel").ok());
  place_main(300.4, 200.5, 500, 700);
  ASSERT_TRUE(apply_window_mode(app(), db(), "capsule").ok());
  const Settings s = settings();
  EXPECT_EQ(s.panel_x, 300);
  EXPECT_EQ(s.panel_y, 201);  // halves away from zero
  EXPECT_EQ(s.panel_width, 500u);
  EXPECT_EQ(s.panel_height, 700u);
}

TEST_F(WindowModes, APanelBelowTheSizeThresholdKeepsItsStoredSize) {
  change_settings([](Settings& s) {
    s.panel_width = 480;
    s.panel_height = 600;
  });
  // A width of 400 is below the threshold of 420, so neither dimension is stored, although the
  // height of 700 would pass alone. The position is saved all the same.
  place_main(100, 120, 400, 700);
  save_current_window_geometry(app(), db(), "panel");
  const Settings s = settings();
  EXPECT_EQ(s.panel_x, 100);
  EXPECT_EQ(s.panel_width, 480u);
  EXPECT_EQ(s.panel_height, 600u);
  EXPECT_TRUE(events().named("settings-updated").empty());  // panel saves are silent

  // Here 1000 is cut to the maximum of 720, and 530 is raised to the minimum of 540.
  place_main(100, 120, 1000, 530);  // kept from 420 x 520, then clamped
  save_current_window_geometry(app(), db(), "panel");
  EXPECT_EQ(settings().panel_width, 720u);
  EXPECT_EQ(settings().panel_height, 540u);
}

// The x of 301 is reported as 602 and has to be divided by the scale factor of 2 before it is
// stored.
TEST_F(WindowModes, ScaledWindowsStoreLogicalPoints) {
  twin().set_monitor({"hidpi", {{0, 0}, {2880, 1800}}, {{0, 50}, {2880, 1750}}, 2.0});
  twin().set_scale_factor(2.0);
  place_main(301, 151, 500, 700);  // logical; the twin reports twice that
  save_current_window_geometry(app(), db(), "panel");
  EXPECT_EQ(settings().panel_x, 301);
  EXPECT_EQ(settings().panel_y, 151);
  EXPECT_EQ(settings().panel_width, 500u);
}

// At x = 10 the capsule is close enough to the left edge to dock. It moves to x = 2 and keeps its
// y, and the stored place is the docked one. The dock event comes before the settings event.
TEST_F(WindowModes, ACapsuleNearAnEdgeIsSavedDockedAndMovedThere) {
  ASSERT_TRUE(apply_window_mode(app(), db(), "capsule").ok());
  events().clear();
  place_main(10, 400, 280, 34);
  save_current_window_geometry(app(), db(), "capsule");
  const Settings s = settings();
  EXPECT_EQ(s.capsule_dock_edge, "left");
  EXPECT_EQ(s.capsule_x, 2);
  EXPECT_EQ(s.capsule_y, 400);
  EXPECT_EQ(main_window().position, (shell::Position{2, 400}));
  EXPECT_EQ(event_names(), (std::vector<std::string>{"capsule-dock-changed", "settings-updated"}));
  EXPECT_EQ(events().named("capsule-dock-changed")[0].payload, "left");
}

TEST_F(WindowModes, TheTopExtraIsAddedBackAndACollapsedCapsuleSavesNothing) {
  ASSERT_TRUE(apply_window_mode(app(), db(), "capsule").ok());
  // The window stands 38 higher than the capsule's own place, so a window y of 362 is stored as
  // 362 + 38 = 400.
  write_state(app().states().get<CapsuleLayoutState>(), 38.0);
  place_main(600, 362, 280, 192);
  save_current_window_geometry(app(), db(), "capsule");
  EXPECT_EQ(settings().capsule_y, 400);
  EXPECT_EQ(settings().capsule_dock_edge, "none");
  EXPECT_EQ(main_window().position, (shell::Position{600, 362}));  // no snap: not moved

  write_state(app().states().get<CapsuleCollapsedState>(), true);
  const Settings before = settings();
  // This thin strip lies right at the edge. Without the collapsed check, its place could overwrite
  // that of the full capsule.
  place_main(0, 500, 14, 96);
  save_current_window_geometry(app(), db(), "capsule");
  EXPECT_EQ(settings(), before);
}

// The stored size is removed, not replaced by the default numbers, so later panels follow the
// default again.
TEST_F(WindowModes, ResetPanelSizeForgetsTheSizeAndMarksItsMoveAsOurs) {
  ASSERT_TRUE(apply_window_mode(app(), db(), "panel").ok());
  change_settings([](Settings& s) {
    s.panel_width = 700;
    s.panel_height = 900;
  });
  place_main(1200, 40, 700, 900);
  events().clear();
  Result<Settings> reset = reset_panel_size_window(app(), db());
  ASSERT_TRUE(reset.ok()) << reset.error();
  EXPECT_EQ(reset->panel_width, std::nullopt);
  EXPECT_EQ(main_window().size, (shell::Size{460, 680}));
  // The reset place is 12 from the right edge (1440 - 460 - 12) and 36 below the work area's top
  // (25 + 36), not the 24 and 52 of a first panel.
  EXPECT_EQ(main_window().position, (shell::Position{968, 61}));
  // The fixture sets this to 0 before the test, so a larger value shows that a move was marked as
  // programmatic.
  EXPECT_GT(panel_atomics().programmatic_move_until_ms.load(), 0u);
  EXPECT_EQ(event_names(), (std::vector<std::string>{"settings-updated"}));
}

// The answer, the stored state and the event give the requested value, false, while the window
// itself goes on ignoring the cursor because the peek is still active.
TEST_F(WindowModes, ClickThroughStaysWhilePeekingAndFailsWithTheShellsText) {
  apply_passive_peek_window_mode(app(), true);
  EXPECT_FALSE(main_window().focusable);
  Result<bool> off = set_click_through_mode(app(), false);
  ASSERT_TRUE(off.ok());
  EXPECT_FALSE(*off);
  EXPECT_TRUE(main_window().ignore_cursor_events);
  EXPECT_FALSE(read_state(app().states().get<ClickThroughState>()));
  EXPECT_EQ(events().named("click-through-changed").back().payload, false);

  twin().fail_next("set_behaviour", "no window");
  Result<bool> on = set_click_through_mode(app(), true);
  ASSERT_FALSE(on.ok());
  EXPECT_EQ(on.error(), "set_ignore_cursor_events: no window");
  // A failed request leaves the state at its earlier value, so state and window do not drift
  // apart.
  EXPECT_FALSE(read_state(app().states().get<ClickThroughState>()));
}

// A failed resize does not undo the stored mode: the setting reads "capsule" although the switch
// returned an error.
TEST_F(WindowModes, AMissingWindowOrAFailedResizeIsReported) {
  twin().fail_next("set_frame", "too big");
  Result<std::string> failed = apply_window_mode(app(), db(), "capsule");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "set_size: too big");
  EXPECT_EQ(settings().window_mode, "capsule");  // saved before the resize

  // This app never had a main window created, unlike the fixture's, so both calls must report that
  // instead of reaching for one.
  shell::headless::HeadlessApp bare = shell::headless::make_headless_app();
  EXPECT_EQ(apply_window_mode(*bare.app, db(), "panel").error(), "main window not found");
  EXPECT_EQ(set_click_through_mode(*bare.app, true).error(), "main window not found");
}

}  // namespace
}  // namespace qm::window
