/*
 * Drives the tray menu and the global shortcuts of a headless desktop application and checks what
 * they do to windows, settings and events. Most tests store a settings record, start the
 * application from it, then act through tray clicks, key presses or page commands and read the
 * result back from the platform's recording twins. Labels, registered hotkeys and stored settings
 * are compared together, because a change to one has to show in the others. The last two tests
 * skip the desktop start and call the shortcut functions directly on a bare application.
 */
#include "tests/support/desktop_fixture.h"
#include "window/desktop_states.h"
#include "window/global_shortcuts.h"

#include <thread>

namespace qm::testing_support {
namespace {

using shell::Hotkey;
using shell::TrayItem;

// The first flag is Control and the second Alt, as the expected values for Control+F5 and Alt+KeyL
// further down show. Letter keys are written in lower case without the Key prefix.
Hotkey alt(std::string key) { return Hotkey{false, true, false, false, std::move(key)}; }

// The desktop application started from a stored settings record of the test's choosing.
class DesktopShell : public DesktopFixture {
 protected:
  // Writes the record before the start, since the application reads its shortcuts, language and
  // mode from it while starting. Port 0 takes any free port, and the fixed language keeps the
  // labels independent of the machine's locale. The edit runs after these values are set, so a
  // test can override each of them.
  Status start_with(const std::function<void(Settings&)>& edit) {
    Result<Database> db = store_before_start();
    EXPECT_TRUE(db.ok());
    Settings settings;
    settings.ai_api_port = 0;
    settings.ai_api_token = new_uuid_v4_simple();
    settings.language = "zh-CN";
    edit(settings);
    EXPECT_TRUE(db->save_settings(settings).ok());
    return start();
  }
  shell::headless::RecordingTray& tray() { return h_.platform->tray_twin(); }
  // The item must exist: the lookup result is dereferenced unchecked, so an unknown id is
  // undefined behaviour rather than a failed expectation.
  std::string label(const std::string& id) { return tray().item(id)->label; }
  // Returns a copy, so a test has to call this again after each action to see the new state. The
  // window must exist.
  shell::headless::HeadlessWindow window(const std::string& label_) {
    return *h_.platform->window_twin().window(label_);
  }
  // Gives the payloads in the order of emission, so comparing with {true, false} checks the number
  // of events as well as their order.
  std::vector<bool> dnd_events() {
    std::vector<bool> out;
    for (const auto& e : h_.platform->event_twin().named("presentation-dnd-changed")) {
      out.push_back(e.payload.get<bool>());
    }
    return out;
  }
  json settings() { return ok("get_settings"); }
};

TEST_F(DesktopShell, TheMenuIsBuiltInTheSettingsLanguage) {
  struct Case {
    const char* language;
    const char* mode;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"zh-CN", "panel", {"收起为时间胶囊", "极速录入 (Alt + Space)", "", "投屏免打扰", "", "退出Quillmere"}},
      {"en",
       "capsule",
       {"Expand Panel", "Quick Capture (Alt + Space)", "", "Presentation DND", "", "Quit Quillmere"}},
      {"en",
       "floating",
       {"Collapse to Capsule", "Quick Capture (Alt + Space)", "", "Presentation DND", "", "Quit Quillmere"}},
  };
  for (const Case& c : cases) {
    // Each case needs an application started from its own record, so the fixture is torn down and
    // set up again by hand. The framework's own SetUp before the loop and TearDown after it keep
    // the calls paired.
    TearDown();
    SetUp();
    ASSERT_TRUE(start_with([&](Settings& s) {
                  s.language = c.language;
                  s.window_mode = c.mode;
                }).ok());
    const std::vector<TrayItem> items = tray().items();
    // Six counts the separators too; they appear in the label list as empty texts. The assertion
    // must stop the test here, because the fixed indexes below would otherwise run past the end.
    ASSERT_EQ(items.size(), 6u) << c.language;
    std::vector<std::string> labels;
    for (const auto& i : items) labels.push_back(i.label);
    EXPECT_EQ(labels, c.labels) << c.language << " " << c.mode;
    EXPECT_EQ(items[0].id, "primary_window_action");
    EXPECT_EQ(items[1].id, "quick_capture");
    EXPECT_EQ(items[2].kind, TrayItem::Kind::Separator);
    EXPECT_EQ(items[3].id, "presentation_dnd");
    EXPECT_EQ(items[3].kind, TrayItem::Kind::Check);
    EXPECT_FALSE(items[3].checked);
    EXPECT_EQ(items[4].kind, TrayItem::Kind::Separator);
    EXPECT_EQ(items[5].id, "quit");
  }
}

TEST_F(DesktopShell, SavingSettingsRelabelsTheMenu) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  json s = settings();
  s["language"] = "en";
  ok("save_settings", {{"settings", s}});
  EXPECT_EQ(label("quick_capture"), "Quick Capture (Alt + Space)");
  EXPECT_EQ(label("primary_window_action"), "Collapse to Capsule");
  EXPECT_EQ(label("quit"), "Quit Quillmere");
  // The mode changes here through its own command, not through save_settings, and the label has to
  // follow that path as well.
  ok("set_window_mode", {{"mode", "capsule"}});
  EXPECT_EQ(label("primary_window_action"), "Expand Panel");
}

TEST_F(DesktopShell, TheDndItemHidesEverythingAndBringsTheMainWindowBack) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  // Creates the other windows directly through the window layer, so that there is something for
  // the DND item to hide.
  for (const char* other : {"reminder-popup", "quick-capture", "capsule-preview"}) {
    shell::WindowConfig config;
    config.label = other;
    ASSERT_TRUE(h_.app->windows().create(config).ok());
  }
  tray().click("presentation_dnd");
  EXPECT_FALSE(window("main").visible);
  for (const char* other : {"reminder-popup", "quick-capture", "capsule-preview"})
    EXPECT_FALSE(window(other).visible);
  EXPECT_TRUE(tray().item("presentation_dnd")->checked);
  // During DND the primary item offers to open the main panel instead of naming a mode switch; the
  // mode's label returns once DND ends.
  EXPECT_EQ(label("primary_window_action"), "打开Quillmere主面板");

  tray().click("presentation_dnd");
  EXPECT_TRUE(window("main").visible);
  EXPECT_TRUE(window("main").focused);
  // Only the main window comes back. The other three stay hidden although they were visible or
  // could be shown before DND.
  for (const char* other : {"reminder-popup", "quick-capture", "capsule-preview"})
    EXPECT_FALSE(window(other).visible);
  EXPECT_FALSE(tray().item("presentation_dnd")->checked);
  EXPECT_EQ(label("primary_window_action"), "收起为时间胶囊");
  EXPECT_EQ(dnd_events(), (std::vector<bool>{true, false}));
}

TEST_F(DesktopShell, ThePrimaryActionSwitchesModesOrEndsDnd) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  tray().click("primary_window_action");
  EXPECT_EQ(settings()["windowMode"], "capsule");
  EXPECT_EQ(label("primary_window_action"), "展开主面板");
  tray().click("primary_window_action");
  EXPECT_EQ(settings()["windowMode"], "panel");

  // With DND on, the same item ends DND and leaves the mode alone: windowMode is still panel
  // afterwards, where a plain click would have made it capsule.
  ok("set_presentation_dnd", {{"enabled", true}});
  EXPECT_EQ(label("primary_window_action"), "打开Quillmere主面板");
  tray().click("primary_window_action");
  EXPECT_EQ(dnd_events(), (std::vector<bool>{true, false}));
  EXPECT_EQ(settings()["windowMode"], "panel");
  EXPECT_TRUE(window("main").visible);
  EXPECT_TRUE(window("main").focused);
  EXPECT_FALSE(tray().item("presentation_dnd")->checked);
}

TEST_F(DesktopShell, TheDndCommandShowsTheMainWindowWithoutFocusWhenTurnedOff) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  ASSERT_TRUE(h_.app->windows().present("main", shell::WindowPresence::hidden).ok());
  (void)h_.app->windows().present("main", shell::WindowPresence::focused);
  // DND was not on, yet turning it off still shows the main window and emits one false event, so
  // the command does not return early when the state is unchanged.
  EXPECT_EQ(ok("set_presentation_dnd", {{"enabled", false}}), nullptr);
  EXPECT_TRUE(window("main").visible);
  EXPECT_EQ(dnd_events(), (std::vector<bool>{false}));
  EXPECT_EQ(ok("set_presentation_dnd", {{"enabled", true}}), nullptr);
  EXPECT_FALSE(window("main").visible);
  EXPECT_TRUE(tray().item("presentation_dnd")->checked);
}

// Closing the main window through the window manager only hides it: the application ends by
// Quit alone, which books the running timers first. Each way back shows it again.
TEST_F(DesktopShell, ClosingTheMainWindowHidesItUntilAWayBackShowsIt) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  json task = create_task("focus");
  ok("toggle_focus", {{"id", task["id"]}});
  struct Case {
    const char* way;
    std::function<void()> bring_back;
  };
  // Each way back must leave the window visible, because the next round closes it again. The
  // lambdas capture by reference and are called while the test's objects are alive.
  const std::vector<Case> cases = {
      {"the menu's primary item", [&] { tray().click("primary_window_action"); }},
      {"the toggle-mode shortcut", [&] { h_.platform->hotkey_twin().press(alt("m")); }},
      {"a second start", [&] { h_.app->request_from_outside(shell::OutsideRequest::Raise); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    h_.platform->window_twin().close("main");
    // Runs the work queued for the main thread, so that anything the close has posted there is
    // finished before the checks.
    h_.platform->main_twin().drain();
    // An empty exit status means that no exit was requested; Quit sets it to 0 in the next test.
    EXPECT_EQ(h_.platform->exit_status(), std::nullopt);
    ASSERT_TRUE(h_.platform->window_twin().exists("main"));
    EXPECT_FALSE(window("main").visible);
    EXPECT_EQ(label("primary_window_action"), "打开Quillmere主面板");
    c.bring_back();
    EXPECT_TRUE(window("main").visible);
  }
  EXPECT_FALSE(ok("list_recent_tasks")[0]["focusStartedAt"].is_null()) << "the timer runs on";
}

TEST_F(DesktopShell, QuitFromTheMenuPausesTimersAndExits) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  json task = create_task("focus");
  ok("toggle_focus", {{"id", task["id"]}});
  // Time comes from the fixture's clock, so the 30 seconds pass at once and actualSec can be
  // compared exactly. Quit has to book them, as nothing else stops the timer here.
  clock_.advance(std::chrono::seconds(30));
  tray().click("quit");
  EXPECT_EQ(h_.platform->exit_status(), 0);
  EXPECT_EQ(ok("list_recent_tasks")[0]["actualSec"], 30);
}

TEST_F(DesktopShell, TheQuickCaptureItemTogglesTheWindowOffTheMainThread) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  tray().click("quick_capture");
  // Waits up to about 5 seconds, 500 rounds of 10 ms. The toggle works on another thread, so the
  // test thread must keep draining the main queue for work posted back to it; sleeping alone could
  // leave the window uncreated.
  for (int i = 0; i < 500 && !h_.platform->window_twin().window("quick-capture"); ++i) {
    h_.platform->main_twin().drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(h_.platform->window_twin().window("quick-capture").has_value());
}

// The toggle runs off the main thread: a quit right after the press must not leave it running
// against an application that is gone (a sanitizer run sees that; here it must not crash).
TEST_F(DesktopShell, AQuickCapturePressJustBeforeTheEndIsDoneBeforeTheAppGoes) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  // Twenty presses make it likely that some toggles are still pending when the application is
  // destroyed. There is no expectation after the reset: getting past it is the result.
  for (int i = 0; i < 20; ++i) tray().click("quick_capture");
  h_.app.reset();
}

TEST_F(DesktopShell, DefaultShortcutsActOnPressesOnly) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  auto& keys = h_.platform->hotkey_twin();
  // The order is fixed: quick capture, click-through, toggle mode. The vector comparisons in the
  // later tests rely on it.
  EXPECT_EQ(keys.registered(), (std::vector<Hotkey>{alt("space"), alt("l"), alt("m")}));

  // A key press also produces a release. If the release acted too, each stroke would switch the
  // mode twice and end where it began.
  keys.press(alt("m"), shell::HotkeyState::Released);
  EXPECT_EQ(settings()["windowMode"], "panel");
  keys.press(alt("m"));
  EXPECT_EQ(settings()["windowMode"], "capsule");
  EXPECT_EQ(label("primary_window_action"), "展开主面板");
  keys.press(alt("m"));
  EXPECT_EQ(settings()["windowMode"], "panel");

  keys.press(alt("l"));
  EXPECT_TRUE(window("main").ignore_cursor_events);
  keys.press(alt("l"));
  EXPECT_FALSE(window("main").ignore_cursor_events);
}

TEST_F(DesktopShell, TheToggleModeShortcutEndsDndAndBringsThePanelBack) {
  // Starts in capsule mode, so that panel at the end shows the press changed the mode as well as
  // ending DND.
  ASSERT_TRUE(start_with([](Settings& s) { s.window_mode = "capsule"; }).ok());
  ok("set_presentation_dnd", {{"enabled", true}});
  h_.platform->hotkey_twin().press(alt("m"));
  EXPECT_EQ(dnd_events(), (std::vector<bool>{true, false}));
  EXPECT_EQ(settings()["windowMode"], "panel");
  EXPECT_TRUE(window("main").visible);
  EXPECT_FALSE(tray().item("presentation_dnd")->checked);
}

TEST_F(DesktopShell, UpdateShortcutsSavesRegistersAndRelabels) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  // Needed for the exact count at the end: one update must emit a single settings-updated event,
  // whatever the start emitted.
  clear_events();
  json saved =
      ok("update_shortcuts",
         {{"quickCapture", "Super+Shift+KeyK"}, {"clickThrough", "Alt+KeyL"}, {"toggleMode", "Control+F5"}});
  EXPECT_EQ(saved["shortcutQuickCapture"], "Super+Shift+KeyK");
  EXPECT_EQ(settings()["shortcutToggleMode"], "Control+F5");
  // Super+Shift+KeyK becomes the two last flags and the key k, while F5 keeps its name. The menu
  // writes the same chord as Win + Shift + K, so the stored text, the hotkey and the label are
  // three different forms.
  EXPECT_EQ(h_.platform->hotkey_twin().registered(),
            (std::vector<Hotkey>{Hotkey{false, false, true, true, "k"}, alt("l"),
                                 Hotkey{true, false, false, false, "F5"}}));
  EXPECT_EQ(label("quick_capture"), "极速录入 (Win + Shift + K)");
  EXPECT_EQ(events_named("settings-updated"), 1u);
}

TEST_F(DesktopShell, RefusedShortcutUpdatesKeepTheOldSet) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  auto& keys = h_.platform->hotkey_twin();
  const std::vector<Hotkey> old = {alt("space"), alt("l"), alt("m")};
  // Makes Control+Alt+T belong to another program, which the last case below runs into.
  keys.take(Hotkey{true, true, false, false, "t"});
  struct Case {
    json args;
    std::string error;
  };
  // Duplicates are found after parsing: Alt+KeyQ and Option+q are different texts but the same
  // chord. In the last case Alt+Q and Alt+W are free and only the third chord is taken, so the
  // update has to give up the whole new set and not keep the two that would have worked.
  const Case cases[] = {
      {{{"quickCapture", "Alt+KeyQ"}, {"clickThrough", "Option+q"}, {"toggleMode", "Alt+KeyM"}},
       "3 个全局快捷键不能重复"},
      {{{"quickCapture", "Alt+"}, {"clickThrough", "Alt+KeyL"}, {"toggleMode", "Alt+KeyM"}},
       "极速录入 快捷键无效 (Alt+): empty part in shortcut"},
      {{{"quickCapture", ""}, {"clickThrough", "Alt+KeyL"}, {"toggleMode", "Alt+KeyM"}},
       "极速录入 快捷键无效 (): empty shortcut"},
      {{{"quickCapture", "Alt+KeyQ"}, {"clickThrough", "KeyM"}, {"toggleMode", "Alt+KeyM"}},
       "鼠标穿透锁定 快捷键无效 (KeyM): a global shortcut needs Ctrl, Alt or Super"},
      {{{"quickCapture", "Alt+KeyQ"}, {"clickThrough", "Alt+KeyL"}, {"toggleMode", "Control+Alt+F2"}},
       "切换面板/胶囊 快捷键无效 (Control+Alt+F2): Ctrl+Alt+F1 to F12 switch the X server's virtual "
       "terminals"},
      {{{"quickCapture", "Alt+KeyQ"}, {"clickThrough", "Alt+KeyW"}, {"toggleMode", "Control+Alt+KeyT"}},
       "切换面板/胶囊 快捷键已被系统或其他应用占用 (shortcut already registered: t)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal("update_shortcuts", c.args), c.error);
    // After every refusal both the grabs and the stored text are those from before, so a failed
    // case leaves the next one the same starting point.
    EXPECT_EQ(keys.registered(), old) << c.error;
    EXPECT_EQ(settings()["shortcutQuickCapture"], "Alt+Space") << c.error;
  }
  keys.press(alt("m"));  // the old toggle still works
  EXPECT_EQ(settings()["windowMode"], "capsule");
}

// While the settings screen records a shortcut the grabs are let go, so its chords reach the page.
TEST_F(DesktopShell, RecordingLetsGoOfTheGrabsUntilItEnds) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  auto& keys = h_.platform->hotkey_twin();
  const std::vector<Hotkey> defaults = {alt("space"), alt("l"), alt("m")};
  const json all_registered = {{"quickCapture", nullptr}, {"clickThrough", nullptr}, {"toggleMode", nullptr}};
  // Suspending and resuming are each sent twice, since a repeated request must neither fail nor
  // register a chord a second time.
  for (int twice = 0; twice < 2; ++twice) ok("suspend_shortcuts", {{"suspended", true}});
  EXPECT_TRUE(keys.registered().empty());
  keys.press(alt("m"));
  EXPECT_EQ(settings()["windowMode"], "panel");
  // Letting go on purpose is not a failure: the status stays null for all three and the menu still
  // shows the chord, although nothing is grabbed.
  EXPECT_EQ(ok("get_shortcut_status"), all_registered);
  EXPECT_EQ(label("quick_capture"), "极速录入 (Alt + Space)");

  for (int twice = 0; twice < 2; ++twice) ok("suspend_shortcuts", {{"suspended", false}});
  EXPECT_EQ(keys.registered(), defaults);
  keys.press(alt("m"));
  EXPECT_EQ(settings()["windowMode"], "capsule");
}

TEST_F(DesktopShell, AnUpdateWhileRecordingGrabsItsSetAndARefusedOneKeepsThemLetGo) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  auto& keys = h_.platform->hotkey_twin();
  ok("suspend_shortcuts", {{"suspended", true}});
  // Alt+M is given twice, so the set is refused as a duplicate. That leaves the grabs as they
  // were, which during recording means none, and the resume then restores the old set.
  EXPECT_EQ(refusal("update_shortcuts",
                    {{"quickCapture", "Alt+Space"}, {"clickThrough", "Alt+M"}, {"toggleMode", "Alt+M"}}),
            "3 个全局快捷键不能重复");
  EXPECT_TRUE(keys.registered().empty());
  ok("suspend_shortcuts", {{"suspended", false}});
  EXPECT_EQ(keys.registered(), (std::vector<Hotkey>{alt("space"), alt("l"), alt("m")}));

  // An accepted update grabs its set at once, without waiting for the recording to end. The resume
  // that follows finds nothing left to do and must not grab twice.
  ok("suspend_shortcuts", {{"suspended", true}});
  ok("update_shortcuts",
     {{"quickCapture", "Alt+Space"}, {"clickThrough", "Alt+KeyK"}, {"toggleMode", "Alt+M"}});
  const std::vector<Hotkey> updated = {alt("space"), alt("k"), alt("m")};
  EXPECT_EQ(keys.registered(), updated);
  ok("suspend_shortcuts", {{"suspended", false}});
  EXPECT_EQ(keys.registered(), updated);

  // One taken by another program while recording fails and brings the old set back, grabbed.
  ok("suspend_shortcuts", {{"suspended", true}});
  // Here the refusal comes from the registration itself, not from the duplicate check. The
  // previous set is then registered again although recording has not ended, unlike after the
  // duplicate above, where it stayed let go.
  keys.take(alt("j"));
  EXPECT_FALSE(refusal("update_shortcuts",
                       {{"quickCapture", "Alt+Space"}, {"clickThrough", "Alt+KeyJ"}, {"toggleMode", "Alt+M"}})
                   .empty());
  EXPECT_EQ(keys.registered(), updated);
  ok("suspend_shortcuts", {{"suspended", false}});
  EXPECT_EQ(keys.registered(), updated);
}

TEST_F(DesktopShell, AChordTakenWhileRecordingIsNotRegisteredAfterwards) {
  ASSERT_TRUE(start_with([](Settings&) {}).ok());
  auto& keys = h_.platform->hotkey_twin();
  ok("suspend_shortcuts", {{"suspended", true}});
  keys.take(alt("m"));
  // The resume can no longer get Alt+M. It still takes the other two, and the reason for the third
  // appears in the status rather than as a failed command.
  ok("suspend_shortcuts", {{"suspended", false}});
  EXPECT_EQ(keys.registered(), (std::vector<Hotkey>{alt("space"), alt("l")}));
  EXPECT_EQ(ok("get_shortcut_status")["toggleMode"],
            "切换面板/胶囊 快捷键已被系统或其他应用占用 (shortcut already registered: m)");
}

TEST_F(DesktopShell, DuplicateStoredShortcutsRegisterNothingAtStart) {
  // Option+Space is the same chord as the default Alt+Space for quick capture. The whole set is
  // refused, so Alt+L is not registered either although it clashes with nothing, and all three
  // report the same reason.
  ASSERT_TRUE(start_with([](Settings& s) { s.shortcut_toggle_mode = "Option+Space"; }).ok());
  EXPECT_TRUE(h_.platform->hotkey_twin().registered().empty());
  EXPECT_EQ(ok("get_shortcut_status"), (json{{"quickCapture", "3 个全局快捷键不能重复"},
                                             {"clickThrough", "3 个全局快捷键不能重复"},
                                             {"toggleMode", "3 个全局快捷键不能重复"}}));
  // Without a registered chord the label drops the part in brackets, so the menu does not promise
  // a key that does nothing.
  EXPECT_EQ(label("quick_capture"), "极速录入");
}

// A default that the desktop holds stays the setting, but nothing presents it as working.
TEST_F(DesktopShell, AShortcutTheDesktopHoldsIsShownAsNotRegistered) {
  // The reason is in Chinese even though this test starts with the language set to en; only the
  // menu label follows the setting here.
  const std::string taken = "极速录入 快捷键已被系统或其他应用占用 (shortcut already registered: space)";
  // The chord has to be taken before the application registers its own, so this goes through the
  // hook and not after start_with.
  before_start_ = [](shell::headless::HeadlessPlatform& desktop) {
    desktop.hotkey_twin().take(alt("space"));
  };
  ASSERT_TRUE(start_with([](Settings& s) { s.language = "en"; }).ok());
  const json only_capture_taken = {
      {"quickCapture", taken}, {"clickThrough", nullptr}, {"toggleMode", nullptr}};
  EXPECT_EQ(label("quick_capture"), "Quick Capture");
  EXPECT_EQ(ok("get_shortcut_status"), only_capture_taken);
  EXPECT_EQ(settings()["shortcutQuickCapture"], "Alt+Space");

  // The drawer's defaults fail as they did, and change nothing.
  const json defaults = {{"quickCapture", "Alt+Space"}, {"clickThrough", "Alt+L"}, {"toggleMode", "Alt+M"}};
  // Asking for the same three again must fail on Alt+Space without losing Alt+L and Alt+M, which
  // the unchanged status confirms.
  EXPECT_EQ(refusal("update_shortcuts", defaults), taken);
  EXPECT_EQ(ok("get_shortcut_status"), only_capture_taken);

  ok("update_shortcuts", {{"quickCapture", "Alt+KeyQ"}, {"clickThrough", "Alt+L"}, {"toggleMode", "Alt+M"}});
  EXPECT_EQ(label("quick_capture"), "Quick Capture (Alt + Q)");
  EXPECT_EQ(ok("get_shortcut_status"),
            (json{{"quickCapture", nullptr}, {"clickThrough", nullptr}, {"toggleMode", nullptr}}));

  // A stored text that is not the registered shortcut is not advertised either.
  json s = settings();
  // save_settings accepts the new text, but the label is checked against what is registered.
  // Control+J is not, so the chord disappears from the menu.
  s["shortcutQuickCapture"] = "Control+KeyJ";
  ok("save_settings", {{"settings", s}});
  EXPECT_EQ(label("quick_capture"), "Quick Capture");
}

TEST(ShortcutSetup, WithoutTheKeyHandlerNothingIsRegisteredOrSaved) {
  shell::headless::HeadlessApp h = shell::headless::make_headless_app();
  // No desktop start runs here, so the state that the shortcut functions store their result in
  // must be registered by hand, before setup_shortcuts.
  h.app->manage(std::make_shared<window::ShortcutStateStore>());
  // The failure has to be set before setup_shortcuts. From then on updates and the status report
  // the same fixed text, kShortcutsUnavailable.
  h.platform->hotkey_twin().fail_init("no X11 display");
  window::setup_shortcuts(*h.app, Settings{});
  EXPECT_TRUE(h.platform->hotkey_twin().registered().empty());
  Result<Settings> updated = window::update_shortcuts(*h.app, "Alt+KeyQ", "Alt+KeyW", "Alt+KeyE");
  ASSERT_FALSE(updated.ok());
  EXPECT_EQ(updated.error(), window::kShortcutsUnavailable);
  EXPECT_TRUE(h.platform->hotkey_twin().registered().empty());
  EXPECT_EQ(window::shortcut_status(*h.app).toggle_mode, window::kShortcutsUnavailable);
  // Suspending and then resuming must not register anything by a side door when the key handler
  // could not be started.
  for (bool suspended : {true, false}) window::suspend_shortcuts(*h.app, suspended);
  EXPECT_TRUE(h.platform->hotkey_twin().registered().empty());
}

TEST(ShortcutSetup, OneTakenShortcutAtStartLeavesTheOtherTwo) {
  shell::headless::HeadlessApp h = shell::headless::make_headless_app();
  h.app->manage(std::make_shared<window::ShortcutStateStore>());
  h.platform->hotkey_twin().take(alt("m"));
  window::setup_shortcuts(*h.app, Settings{});
  EXPECT_EQ(h.platform->hotkey_twin().registered(), (std::vector<Hotkey>{alt("space"), alt("l")}));
  const window::RegisteredShortcuts stored =
      window::read_state(h.app->states().get<window::ShortcutStateStore>());
  // The stored fields tell which chords are really held: set for the two that were registered,
  // empty for Alt+M. One failure at start therefore does not cost the others, unlike an update,
  // which takes all three or none.
  EXPECT_TRUE(stored.quick_capture && stored.click_through);
  EXPECT_FALSE(stored.toggle_mode);
}

}  // namespace
}  // namespace qm::testing_support
