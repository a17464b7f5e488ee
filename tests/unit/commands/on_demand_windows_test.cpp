/*
 * Drives the commands behind the reminder popup, the capsule preview, quick capture, sub-windows,
 * clipboard reading and the jump to a source window, all on a headless platform. A test sends a
 * command through the fixture's ok() or refusal(), then reads the outcome from the platform's
 * twins: window state, recorded events, activated foreign windows. Tests and commands share the
 * stored settings and tasks through the DbState lock, so each helper that takes the lock holds it
 * no longer than its own body. Events pile up during a test, which is why many tests clear them
 * just before the step they count.
 */
#include "db/db_state.h"
#include "tests/support/desktop_fixture.h"

#include <sqlite3.h>

#include <thread>

namespace qm::testing_support {
namespace {

using shell::headless::HeadlessWindow;

// The headless screen: 1920 x 1050 of work area at the origin.
class OnDemandWindows : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
    // application that did not start.
    ASSERT_TRUE(start().ok());
  }

  // Edits the stored settings directly instead of through the save_settings command, which would
  // also move a popup that is on screen. Read, change and write share one lock guard. The ASSERTs
  // return from this helper alone; the calling test carries on after a failure.
  void change_settings(const std::function<void(Settings&)>& change) {
    auto db = h_.app->states().get<DbState>()->lock();
    ASSERT_TRUE(db.ok());
    Result<Settings> s = (*db)->get_settings();
    ASSERT_TRUE(s.ok());
    change(*s);
    ASSERT_TRUE((*db)->save_settings(*s).ok());
  }
  // Unwraps the lock and the settings unchecked, so it may be called only while the lock is
  // healthy and the row can be read.
  Settings stored_settings() {
    auto db = h_.app->states().get<DbState>()->lock();
    return *(*db)->get_settings();
  }

  // Returns a snapshot, so a test has to call it again after a command to see the new state. A
  // missing window is a non-fatal failure and yields a default window, which lets the remaining
  // checks run.
  HeadlessWindow window(const std::string& label) {
    std::optional<HeadlessWindow> w = h_.platform->window_twin().window(label);
    EXPECT_TRUE(w.has_value()) << label;
    return w.value_or(HeadlessWindow{});
  }
  // Counts how often a label was created, not how often it was shown: 1 after several shows means
  // that the window was reused.
  std::size_t count_of(const std::string& label) {
    std::size_t n = 0;
    for (const std::string& l : h_.platform->window_twin().created_order()) n += l == label ? 1 : 0;
    return n;
  }
  // Keeps the order in which the events were recorded; tests rely on it to pick the first and the
  // last announcement.
  std::vector<json> payloads(const std::string& event) {
    std::vector<json> out;
    for (const auto& e : h_.platform->event_twin().named(event)) out.push_back(e.payload);
    return out;
  }

  // The dockEdge given here must never reach the page as it stands: a real reminder turns it into
  // null, a preview replaces it with the edge from the settings.
  static json reminder(bool preview, const std::string& id = "r1") {
    return {{"kind", "task"},          {"id", id},           {"title", "Write the report"},
            {"subtitle", "due 18:00"}, {"taskId", "task-1"}, {"isPreview", preview},
            {"dockEdge", "left"}};
  }
  // Carries a dockEdge that is no valid edge, an integer opacity and no locale, so the reply shows
  // what the command fills in or replaces itself.
  static json capsule_preview(const std::string& kind, const std::string& size) {
    return {{"kind", kind}, {"capsuleSize", size}, {"dockEdge", "ignored"}, {"opacity", 1}, {"runId", 42}};
  }
  // These are the command's arguments themselves, not wrapped in a payload key as for the shows.
  // task_id is json so that a test can pass null.
  json action(const std::string& name, bool preview, const json& task_id) {
    return {{"action", name},    {"kind", "task"},       {"id", "r1"},
            {"taskId", task_id}, {"isPreview", preview}, {"logicalToday", "2026-03-10"}};
  }
};

TEST_F(OnDemandWindows, RealReminderGoesToItsPresetTakesClicksAndIsAnnouncedTwice) {
  change_settings([](Settings& s) { s.reminder_position = "bottom-left"; });
  EXPECT_EQ(ok("show_reminder_popup", {{"payload", reminder(false)}}), nullptr);

  const HeadlessWindow w = window("reminder-popup");
  EXPECT_EQ(w.config.url, "index.html?view=reminder-popup");
  EXPECT_EQ(w.config.title, "Quillmere · 提醒");
  // config holds what was asked for at creation, the plain fields hold the present state. The
  // window is created hidden and without focus, and shown afterwards, still without taking the
  // focus.
  EXPECT_FALSE(w.config.visible);
  EXPECT_FALSE(w.config.decorations);
  EXPECT_TRUE(w.config.transparent);
  EXPECT_FALSE(w.config.focus);
  EXPECT_TRUE(w.visible);
  EXPECT_FALSE(w.focused);
  EXPECT_TRUE(w.always_on_top);
  EXPECT_TRUE(w.focusable);
  EXPECT_FALSE(w.non_activating);  // a click gives it the keyboard (Escape closes it)
  EXPECT_FALSE(w.ignore_cursor_events);
  EXPECT_EQ(w.size, (shell::Size{348, 54}));
  // The bottom-left preset keeps 20 from the left edge and 24 below the popup: 1050 - 54 - 24 =
  // 972.
  EXPECT_EQ(w.position, (shell::Position{20, 972}));
  ok("save_settings", {{"settings", ok("get_settings")}});  // moved back to its preset, still clickable
  EXPECT_FALSE(window("reminder-popup").non_activating);
  EXPECT_FALSE(window("reminder-popup").focused);

  json expected = reminder(false);
  expected["dockEdge"] = nullptr;  // the page's value is dropped for a real reminder
  // One show emits the payload twice, and both copies as well as the stored one carry the cleaned
  // dockEdge.
  EXPECT_EQ(payloads("reminder-popup-data"), (std::vector<json>{expected, expected}));
  EXPECT_EQ(ok("get_reminder_popup"), expected);
}

TEST_F(OnDemandWindows, PreviewSitsOnTheDockedCapsuleAndLetsClicksThrough) {
  change_settings([](Settings& s) { s.capsule_dock_edge = "right"; });
  ok("show_reminder_popup", {{"payload", reminder(true)}});
  const HeadlessWindow w = window("reminder-popup");
  // A preview has the opposite input flags of a real reminder: it cannot take the focus, and the
  // mouse reaches what lies beneath it.
  EXPECT_FALSE(w.focusable);
  EXPECT_TRUE(w.non_activating);
  EXPECT_TRUE(w.ignore_cursor_events);
  EXPECT_FALSE(w.focused);
  // The capsule's default place is (48, 980); docked right the popup is 2 from the edge.
  EXPECT_EQ(w.position, (shell::Position{1920 - 348 - 2, 970}));
  // The payload said left; the stored capsule_dock_edge wins.
  EXPECT_EQ(ok("get_reminder_popup")["dockEdge"], "right");

  // A second show reuses the window and replaces the payload.
  ok("show_reminder_popup", {{"payload", reminder(false, "r2")}});
  EXPECT_EQ(count_of("reminder-popup"), 1u);
  EXPECT_EQ(ok("get_reminder_popup")["id"], "r2");
  // Two shows with two announcements each. Since the window is reused, the change from preview to
  // real reminder must also undo the preview's passive flags, which the next two checks cover.
  EXPECT_EQ(payloads("reminder-popup-data").size(), 4u);
  EXPECT_TRUE(window("reminder-popup").focusable);
  EXPECT_FALSE(window("reminder-popup").non_activating);

  // Hiding also drops the stored payload, so a page that asks later gets null instead of an old
  // reminder.
  EXPECT_EQ(ok("hide_reminder_popup"), nullptr);
  EXPECT_FALSE(window("reminder-popup").visible);
  EXPECT_EQ(ok("get_reminder_popup"), nullptr);
}

TEST_F(OnDemandWindows, ShowsRefuseAPoisonedLockAndReportACreationFailure) {
  h_.platform->window_twin().fail_next("create", "no display");
  EXPECT_EQ(refusal("show_reminder_popup", {{"payload", reminder(false)}}),
            "create reminder-popup window: no display");
  // A show that could not create its window leaves no payload behind.
  EXPECT_EQ(ok("get_reminder_popup"), nullptr);
  h_.platform->window_twin().fail_next("create", "no display");
  EXPECT_EQ(refusal("show_capsule_preview", {{"payload", capsule_preview("size", "large")}}),
            "create capsule-preview window: no display");

  // One poisoning lasts for both shows below.
  poison_db_lock();
  EXPECT_EQ(refusal("show_reminder_popup", {{"payload", reminder(false)}}), "db lock poisoned");
  EXPECT_EQ(refusal("show_capsule_preview", {{"payload", capsule_preview("size", "large")}}),
            "db lock poisoned");
  // Neither window exists, so the lock is consulted before a window is created.
  EXPECT_FALSE(h_.platform->window_twin().window("reminder-popup").has_value());
  EXPECT_FALSE(h_.platform->window_twin().window("capsule-preview").has_value());
}

TEST_F(OnDemandWindows, AsynchronousCommandsReadTheirArgumentsOnTheirTask) {
  // A missing argument comes back as an ordinary refusal that names both the key and the command.
  EXPECT_EQ(refusal("show_reminder_popup"),
            "invalid args `payload` for command `show_reminder_popup`: command show_reminder_popup missing "
            "required key payload");
  // A payload that is present but incomplete is refused too. Just the part naming the field is
  // compared, not the whole message.
  json no_preview_flag = reminder(false);
  no_preview_flag.erase("isPreview");
  EXPECT_NE(refusal("show_reminder_popup", {{"payload", no_preview_flag}}).find("missing field `isPreview`"),
            std::string::npos);
  EXPECT_EQ(refusal("open_sub_window", {{"label", "x"}, {"route", "index.html"}}),
            "invalid args `title` for command `open_sub_window`: command open_sub_window missing required "
            "key title");
}

TEST_F(OnDemandWindows, PopupActionsActOnlyOnRealRemindersAndAreAlwaysAnnounced) {
  const std::string id = create_task("Write the report")["id"];
  ok("show_reminder_popup", {{"payload", reminder(false)}});
  // Drops the events of the show, so the counts below belong to the actions alone.
  clear_events();

  // A preview's action hides the popup and is announced, but changes no task.
  EXPECT_EQ(ok("handle_reminder_popup_action", action("focus_task", true, id)), nullptr);
  EXPECT_EQ(events_named("tasks-updated"), 0u);
  EXPECT_FALSE(window("reminder-popup").visible);

  // The popup is already hidden by now; the action still reaches the task.
  EXPECT_EQ(ok("handle_reminder_popup_action", action("focus_task", false, id)), nullptr);
  EXPECT_EQ(events_named("tasks-updated"), 1u);
  bool focused = false;
  for (const json& t : ok("list_recent_tasks")) focused |= t["id"] == id && t["isFocused"] == true;
  EXPECT_TRUE(focused);

  // A task that is gone still hides the popup and announces the action.
  EXPECT_EQ(ok("handle_reminder_popup_action", action("defer_1h", false, "no-such-task")), nullptr);
  // The count rises from 1 to 2 even though no task with that id exists.
  EXPECT_EQ(events_named("tasks-updated"), 2u);
  EXPECT_EQ(ok("handle_reminder_popup_action", action("snooze_10m", false, id)), nullptr);
  EXPECT_EQ(ok("handle_reminder_popup_action", action("dismiss", false, nullptr)), nullptr);
  // Neither snooze_10m nor dismiss changes a task, so the count stays at 2.
  EXPECT_EQ(events_named("tasks-updated"), 2u);

  const std::vector<json> announced = payloads("reminder-popup-action");
  // One announcement for each of the five actions, in call order: the preview's focus, the real
  // focus, defer, snooze, dismiss.
  ASSERT_EQ(announced.size(), 5u);
  // The announcement repeats the arguments except logicalToday, which stays with the command.
  EXPECT_EQ(
      announced[0],
      (json{{"action", "focus_task"}, {"kind", "task"}, {"id", "r1"}, {"taskId", id}, {"isPreview", true}}));
  EXPECT_EQ(announced[4]["taskId"], nullptr);
}

TEST_F(OnDemandWindows, ThePopupsFocusActionLeavesATrashedTaskIdle) {
  const std::string id = create_task("Reminded, then trashed")["id"];
  ok("soft_delete_task", {{"id", id}});
  ok("show_reminder_popup", {{"payload", reminder(false)}});
  // The command succeeds although the task is in the trash. Whether it started a timer there shows
  // once the task has been restored.
  EXPECT_EQ(ok("handle_reminder_popup_action", action("focus_task", false, id)), nullptr);
  // Back from the trash, it holds no timer that ran there.
  const json restored = ok("restore_task", {{"id", id}});
  EXPECT_EQ(restored["isFocused"], false);
  EXPECT_EQ(restored["focusStartedAt"], nullptr);
}

TEST_F(OnDemandWindows, PopupActionWithAPoisonedLockFailsAfterHiding) {
  const std::string id = create_task("Write the report")["id"];
  ok("show_reminder_popup", {{"payload", reminder(false)}});
  poison_db_lock();
  clear_events();
  // The command hides the popup, then changes the task, then announces. A failure in the middle
  // therefore leaves the popup hidden and the action unannounced.
  EXPECT_EQ(refusal("handle_reminder_popup_action", action("defer_1h", false, id)), "db lock poisoned");
  EXPECT_FALSE(window("reminder-popup").visible);
  EXPECT_EQ(events_named("reminder-popup-action"), 0u);
  // A preview touches no task, so the lock is not needed.
  EXPECT_EQ(ok("handle_reminder_popup_action", action("defer_1h", true, id)), nullptr);
}

TEST_F(OnDemandWindows, SavingThePopupPositionNeedsAMoveOfMoreThanFourPoints) {
  // Without a popup window there is no position to read, so the command refuses instead of storing
  // a default.
  EXPECT_EQ(refusal("save_reminder_popup_position"), "reminder-popup window not found");
  change_settings([](Settings& s) { s.reminder_position = "bottom-left"; });
  ok("show_reminder_popup", {{"payload", reminder(false)}});
  clear_events();

  auto& twin = h_.platform->window_twin();
  // The preset place is (20, 972). At x = 23 the popup is 3 away, which counts as no move: the
  // preset stays and no event is sent. At x = 25, further down, it is 5 away and the position
  // becomes custom.
  ASSERT_TRUE(twin.set_frame("reminder-popup", {.position = shell::Position{23, 972}}).ok());
  EXPECT_EQ(ok("save_reminder_popup_position")["reminderPosition"], "bottom-left");
  EXPECT_EQ(events_named("settings-updated"), 0u);

  ASSERT_TRUE(twin.set_frame("reminder-popup", {.position = shell::Position{25, 972}}).ok());
  json saved = ok("save_reminder_popup_position");
  EXPECT_EQ(saved["reminderPosition"], "custom");
  EXPECT_EQ(saved["reminderX"], 25);
  EXPECT_EQ(saved["reminderY"], 972);
  EXPECT_EQ(events_named("settings-updated"), 1u);

  // Once custom, every save stores the place again, however small the move.
  ASSERT_TRUE(twin.set_frame("reminder-popup", {.position = shell::Position{26, 972}}).ok());
  EXPECT_EQ(ok("save_reminder_popup_position")["reminderX"], 26);
  EXPECT_EQ(events_named("settings-updated"), 2u);

  // A preview on screen never moves the remembered place.
  ok("show_reminder_popup", {{"payload", reminder(true)}});
  ASSERT_TRUE(twin.set_frame("reminder-popup", {.position = shell::Position{400, 400}}).ok());
  EXPECT_EQ(ok("save_reminder_popup_position")["reminderX"], 26);
}

TEST_F(OnDemandWindows, PhysicalPositionsAreReadInLogicalPoints) {
  ok("show_reminder_popup", {{"payload", reminder(false)}});
  auto& twin = h_.platform->window_twin();
  // The scale changes after the show, so the popup was still placed at the former scale and just
  // the reading back is affected.
  twin.set_scale_factor(2.0);
  ASSERT_TRUE(twin.set_frame("reminder-popup", {.position = shell::Position{100.5, 200.25}})
                  .ok());  // physical (201, 400.5)
  json saved = ok("save_reminder_popup_position");
  // The physical values are divided by the scale before rounding: 201 / 2 = 100.5 gives 101, and
  // 400.5 / 2 = 200.25 gives 200. Stored without the division, x would be 201.
  EXPECT_EQ(saved["reminderX"], 101);  // halves away from zero
  EXPECT_EQ(saved["reminderY"], 200);
}

TEST_F(OnDemandWindows, AUserDragIsSavedOnceWhenItPauses) {
  ok("show_reminder_popup", {{"payload", reminder(false)}});
  clear_events();
  auto& twin = h_.platform->window_twin();
  // Five moves in quick succession, x = 300, 310, 320, 330 and 340, stand for one drag.
  for (int x = 300; x <= 340; x += 10) {
    twin.fire({shell::WindowEventKind::Moved, "reminder-popup", {double(x), 500}, {}});
  }
  // The save comes after a pause in real time, not on the test clock, so the test polls for up to
  // five seconds. It drains the main queue itself in each round, because it is the test's thread
  // that drives that queue.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (events_named("settings-updated") == 0 && std::chrono::steady_clock::now() < deadline) {
    h_.platform->main_twin().drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const Settings s = stored_settings();
  // The last reported place is the one stored, and the whole burst leads to a single update event.
  EXPECT_EQ(s.reminder_position, "custom");
  EXPECT_EQ(s.reminder_x, std::optional<std::int32_t>(340));
  EXPECT_EQ(s.reminder_y, std::optional<std::int32_t>(500));
  EXPECT_EQ(events_named("settings-updated"), 1u);
}

TEST_F(OnDemandWindows, CapsulePreviewIsSizedPlacedPassiveAndAnnouncedTwice) {
  json shown = ok("show_capsule_preview", {{"payload", capsule_preview("size", "large")}});
  // The reply is the payload after cleaning: the unusable dockEdge became none and the absent
  // locale became null. The integer 1 sent as opacity equals 1.0, since json compares numbers by
  // value.
  EXPECT_EQ(shown, (json{{"kind", "size"},
                         {"capsuleSize", "large"},
                         {"dockEdge", "none"},
                         {"opacity", 1.0},
                         {"locale", nullptr},
                         {"runId", 42}}));
  HeadlessWindow w = window("capsule-preview");
  EXPECT_EQ(w.config.url, "index.html?view=capsule-preview");
  EXPECT_EQ(w.config.title, "Quillmere · 胶囊预览");
  // Created at 280 x 34 and then resized to 340 x 40 for the large capsule. With y = 974 its
  // bottom edge is at 974 + 40 = 1014, the same as for a capsule 34 high at y = 980.
  EXPECT_EQ(w.config.size, (shell::Size{280, 34}));
  EXPECT_EQ(w.size, (shell::Size{340, 40}));
  EXPECT_EQ(w.position, (shell::Position{48, 974}));
  EXPECT_TRUE(w.visible);
  EXPECT_FALSE(w.focused);
  EXPECT_FALSE(w.focusable);
  EXPECT_TRUE(w.ignore_cursor_events);
  EXPECT_EQ(payloads("capsule-preview-data"), (std::vector<json>{shown, shown}));
  EXPECT_EQ(ok("get_capsule_preview"), shown);

  json peek = ok("show_capsule_preview", {{"payload", capsule_preview("edge_peek", "standard")}});
  // For an edge_peek the invalid dockEdge ends as left rather than none, and the window sits 2
  // from that edge.
  EXPECT_EQ(peek["dockEdge"], "left");
  w = window("capsule-preview");
  EXPECT_EQ(w.size, (shell::Size{280, 74}));
  EXPECT_EQ(w.position.x, 2);
  // The second kind reuses the window, and its two announcements bring the total to four.
  EXPECT_EQ(count_of("capsule-preview"), 1u);
  EXPECT_EQ(payloads("capsule-preview-data").size(), 4u);

  EXPECT_EQ(ok("hide_capsule_preview"), nullptr);
  EXPECT_FALSE(window("capsule-preview").visible);
  EXPECT_EQ(ok("get_capsule_preview"), nullptr);
}

TEST_F(OnDemandWindows, SavedSettingsMoveAVisiblePopupAndTheCapsuleModeEndsAPreview) {
  ok("show_reminder_popup", {{"payload", reminder(false)}});
  json settings = ok("get_settings");
  settings["reminderPosition"] = "bottom-right";
  ok("save_settings", {{"settings", settings}});
  // The visible popup follows the new preset at once: x = 1920 - 348 - 20 = 1552, with its size
  // unchanged.
  EXPECT_EQ(window("reminder-popup").position, (shell::Position{1920 - 348 - 20, 972}));
  EXPECT_EQ(window("reminder-popup").size, (shell::Size{348, 54}));

  ok("hide_reminder_popup");
  settings["reminderPosition"] = "top-left";
  ok("save_settings", {{"settings", settings}});
  EXPECT_EQ(window("reminder-popup").position, (shell::Position{1920 - 348 - 20, 972}));  // hidden: not moved

  ok("show_capsule_preview", {{"payload", capsule_preview("size", "compact")}});
  // Panel mode leaves the preview alone. Capsule mode hides it and clears its payload, with the
  // same outcome as hide_capsule_preview.
  EXPECT_EQ(ok("set_window_mode", {{"mode", "panel"}}), "panel");
  EXPECT_TRUE(window("capsule-preview").visible);
  EXPECT_EQ(ok("set_window_mode", {{"mode", "capsule"}}), "capsule");
  EXPECT_FALSE(window("capsule-preview").visible);
  EXPECT_EQ(ok("get_capsule_preview"), nullptr);
}

TEST_F(OnDemandWindows, ShowsFallBackToDefaultSettingsWhenTheRowIsUnreadable) {
  sqlite3* raw = nullptr;
  // A second connection to the same database file spoils the settings without the application
  // taking part.
  ASSERT_EQ(sqlite3_open((data_dir() / "quillmere.db").c_str(), &raw), SQLITE_OK);
  // Waits up to 5000 ms if the application's own connection holds the database at that moment.
  sqlite3_busy_timeout(raw, 5000);
  EXPECT_EQ(sqlite3_exec(raw, "UPDATE settings SET value = 'not json'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  // Makes sure that reading the settings really fails now; otherwise the show below would prove
  // nothing about the fallback.
  ASSERT_FALSE(h_.app->states().get<DbState>()->lock().value()->get_settings().ok());
  EXPECT_EQ(ok("show_reminder_popup", {{"payload", reminder(false)}}), nullptr);
  // The defaults put the popup 20 from the right edge and 48 from the top. Unreadable settings do
  // not stop a show, whereas a poisoned lock does.
  EXPECT_EQ(window("reminder-popup").position, (shell::Position{1920 - 348 - 20, 48}));
}

TEST_F(OnDemandWindows, QuickCaptureTogglesFocusedAndHidesWhenItLosesTheFocus) {
  EXPECT_EQ(ok("set_quick_capture_expanded", {{"expanded", true}}), nullptr);  // no window yet: nothing
  EXPECT_FALSE(h_.platform->window_twin().window("quick-capture").has_value());

  EXPECT_EQ(ok("toggle_quick_capture"), nullptr);
  HeadlessWindow w = window("quick-capture");
  EXPECT_EQ(w.config.url, "index.html?view=quick-capture");
  EXPECT_EQ(w.config.title, "Quillmere · 快速记录");
  EXPECT_TRUE(w.visible);
  EXPECT_TRUE(w.focused);
  EXPECT_EQ(w.size, (shell::Size{520, 180}));
  // Centred across the work area: (1920 - 520) / 2 = 700.
  EXPECT_EQ(w.position, (shell::Position{700, 210}));
  EXPECT_EQ(events_named("quick-capture-opened"), 1u);

  ok("toggle_quick_capture");
  // The second toggle hides the window and sends no further opened event.
  EXPECT_FALSE(window("quick-capture").visible);
  EXPECT_EQ(events_named("quick-capture-opened"), 1u);

  ok("toggle_quick_capture");
  ok("set_quick_capture_expanded", {{"expanded", true}});
  // Expanding raises the height from 180 to 280 while the top left corner stays, so the window
  // grows downwards.
  EXPECT_EQ(window("quick-capture").size, (shell::Size{520, 280}));
  EXPECT_EQ(window("quick-capture").position, (shell::Position{700, 210}));
  ok("hide_quick_capture");
  ok("toggle_quick_capture");
  // The expanded height does not outlive hiding: the next opening starts at 180 again.
  EXPECT_EQ(window("quick-capture").size, (shell::Size{520, 180}));
  EXPECT_EQ(count_of("quick-capture"), 1u);

  auto& twin = h_.platform->window_twin();
  // Losing the focus to a grab must not close the window; the same event without the grab flag
  // hides it.
  shell::WindowEvent grabbed{shell::WindowEventKind::Unfocused, "quick-capture", {}, {}};
  grabbed.grab = true;
  twin.fire(grabbed);
  EXPECT_TRUE(window("quick-capture").visible);
  twin.fire({shell::WindowEventKind::Unfocused, "quick-capture", {}, {}});
  EXPECT_FALSE(window("quick-capture").visible);
}

TEST_F(OnDemandWindows, QuickCaptureTogglesRunOneAtATime) {
  std::vector<std::thread> togglers;
  for (int i = 0; i < 4; ++i) {
    // Each toggle must see the result of the one before. If two threads both found no window, or
    // both found it hidden, the creation count or the number of opened events would be off.
    togglers.emplace_back([this] { EXPECT_TRUE(call("toggle_quick_capture").ok); });
  }
  // All four must have finished before the state is read, since the outcome depends on their
  // number and not on their order.
  for (std::thread& t : togglers) t.join();
  EXPECT_FALSE(window("quick-capture").visible);  // four toggles: shown, hidden, shown, hidden
  EXPECT_EQ(events_named("quick-capture-opened"), 2u);
  EXPECT_EQ(count_of("quick-capture"), 1u);
}

// Files dropped on any of the application's windows do nothing: the shell is asked for no drop.
TEST_F(OnDemandWindows, NoWindowAsksForFileDrops) {
  ok("show_reminder_popup", {{"payload", reminder(false)}});
  ok("show_capsule_preview", {{"payload", capsule_preview("size", "large")}});
  ok("toggle_quick_capture");
  ok("open_sub_window", {{"label", "notes"}, {"route", "index.html?view=notes"}, {"title", "Notes"}});
  const std::vector<std::string> labels = h_.platform->window_twin().created_order();
  // The four opened here and the one that is there from the start.
  EXPECT_EQ(labels.size(), 5u);
  for (const std::string& label : labels) EXPECT_FALSE(window(label).config.file_drop) << label;
}

TEST_F(OnDemandWindows, SubWindowIsBuiltShownAndFocusedThenReused) {
  // Leading slashes are stripped from the route, and a null width counts as not given, which
  // leaves the default 520 x 620.
  EXPECT_EQ(
      ok("open_sub_window",
         {{"label", "notes"}, {"route", "//index.html?view=notes"}, {"title", "Notes"}, {"width", nullptr}}),
      nullptr);
  HeadlessWindow w = window("notes");
  EXPECT_EQ(w.config.url, "index.html?view=notes");
  EXPECT_EQ(w.config.title, "Notes");
  EXPECT_EQ(w.size, (shell::Size{520, 620}));
  EXPECT_TRUE(w.config.decorations);
  EXPECT_FALSE(w.config.always_on_top);
  EXPECT_TRUE(w.visible);
  EXPECT_TRUE(w.focused);

  ASSERT_TRUE(h_.platform->window_twin().present("notes", shell::WindowPresence::hidden).ok());
  // For a label that already exists, the call shows and focuses its window; the new route, title
  // and size are ignored.
  ok("open_sub_window",
     {{"label", "notes"}, {"route", "other.html"}, {"title", "Other"}, {"width", 900}, {"height", 700}});
  w = window("notes");
  EXPECT_TRUE(w.visible);
  EXPECT_TRUE(w.focused);
  EXPECT_EQ(w.config.url, "index.html?view=notes");
  EXPECT_EQ(w.size, (shell::Size{520, 620}));
  EXPECT_EQ(count_of("notes"), 1u);

  ok("open_sub_window", {{"label", "wide"}, {"route", "index.html"}, {"title", "Wide"}, {"width", 800.5}});
  // A width alone keeps the default height of 620, and fractions are not rounded.
  EXPECT_EQ(window("wide").size, (shell::Size{800.5, 620}));
}

TEST_F(OnDemandWindows, SubWindowRefusesRoutesOutsideTheApplicationAndUnusableSizes) {
  EXPECT_EQ(refusal("open_sub_window", {{"label", "web"}, {"route", "https://example.com/"}, {"title", "x"}}),
            "create sub window web: not a page of the application: https://example.com/");
  // A path that climbs upwards is refused like a full URL, and the message quotes the route as it
  // was given.
  EXPECT_EQ(refusal("open_sub_window", {{"label", "up"}, {"route", "/../secret"}, {"title", "x"}}),
            "create sub window up: not a page of the application: /../secret");
  EXPECT_EQ(refusal("open_sub_window",
                    {{"label", "huge"}, {"route", "index.html"}, {"title", "x"}, {"width", 1e12}}),
            "create sub window huge: size out of range");
  EXPECT_EQ(
      refusal("open_sub_window", {{"label", "flat"}, {"route", "index.html"}, {"title", "x"}, {"height", 0}}),
      "create sub window flat: size out of range");
  // The shell's own labels, taken before the shell made the window or after: its window stays its own.
  for (const char* label : {"", "  ", "main", "quick-capture", "reminder-popup", "capsule-preview"}) {
    // Empty and blank labels share one reason, the application's own labels the other.
    const std::string why = *label == '\0' || *label == ' '
                                ? "the label is empty"
                                : "the label belongs to a window of the application";
    EXPECT_EQ(refusal("open_sub_window", {{"label", label}, {"route", "index.html"}, {"title", "x"}}),
              "create sub window " + std::string(label) + ": " + why);
  }
  // The refused request left no window under this label, so the toggle creates the application's
  // own one, without the decorations that a sub-window has.
  EXPECT_FALSE(h_.platform->window_twin().window("quick-capture").has_value());
  ok("toggle_quick_capture");
  EXPECT_FALSE(window("quick-capture").config.decorations);
  // A failure of the shell itself is passed on behind the same prefix as the command's own
  // refusals.
  h_.platform->window_twin().fail_next("create", "bad label");
  EXPECT_EQ(refusal("open_sub_window", {{"label", "x"}, {"route", "index.html"}, {"title", "x"}}),
            "create sub window x: bad label");
  EXPECT_FALSE(h_.platform->window_twin().window("web").has_value());
}

TEST_F(OnDemandWindows, ClipboardTextComesFromTheBlockingPool) {
  h_.platform->clipboard_twin().set_text(std::string("https://example.com/a"));
  // An argument that the command does not know is ignored.
  EXPECT_EQ(ok("read_clipboard_text", {{"anything", 1}}), "https://example.com/a");
  // The explicit lengths keep the text after the inner NUL and take in the literal's closing NUL
  // as well. The invalid byte 0xff becomes the three bytes of U+FFFD, so 11 bytes turn into 13.
  h_.platform->clipboard_twin().set_text(std::string("\xff ok\0after", 11));
  EXPECT_EQ(ok("read_clipboard_text"), std::string("\xef\xbf\xbd ok\0after", 13));
  h_.platform->clipboard_twin().set_text(err("clipboard: no owner"));
  EXPECT_EQ(refusal("read_clipboard_text"), "clipboard: no owner");
}

// Adds tasks that remember the window they were reported from, and foreign windows among which the
// jump has to find it.
class SourceWindowJump : public OnDemandWindows {
 protected:
  // A task reported from an agent's terminal, in the given focus state.
  std::string reported_task(const std::string& focus_state, std::optional<SourceWindowMeta> source) {
    const std::string id = create_task("Fix the build")["id"];
    auto db = h_.app->states().get<DbState>()->lock();
    // Writes the state and its source straight to the database, so no command has to be able to
    // report them.
    EXPECT_TRUE((*db)->set_focus_state(id, focus_state, std::nullopt, source, false).ok());
    return id;
  }
  static SourceWindowMeta terminal() {
    // Fits window 7 of set_foreign_windows, which is called Terminal and has build in its title,
    // but not the editor.
    return {"Terminal", std::nullopt, "build", std::nullopt, "/home/dev/project"};
  }
  json task(const std::string& id) {
    for (const json& t : ok("list_recent_tasks")) {
      if (t["id"] == id) return t;
    }
    // An id that is not listed gives json null.
    return nullptr;
  }
  void set_foreign_windows() {
    h_.platform->foreign_twin().set_windows(
        std::vector<shell::ForeignWindow>{{7, std::nullopt, "terminal", "Terminal", "build — zsh"},
                                          {8, std::nullopt, "editor", "Editor", "notes"}});
  }
};

TEST_F(SourceWindowJump, AnAttentionTaskIsFocusingAgainAfterTheJump) {
  set_foreign_windows();
  const std::string id = reported_task("needs_attention", terminal());
  clear_events();
  EXPECT_EQ(ok("jump_to_source_window", {{"id", id}}), "Terminal");
  // Exactly one window was activated, the terminal and not the editor.
  EXPECT_EQ(h_.platform->foreign_twin().activated(), std::vector<std::uint64_t>{7});
  EXPECT_EQ(task(id)["focusState"], "focusing");
  EXPECT_EQ(events_named("tasks-updated"), 1u);
}

TEST_F(SourceWindowJump, AnyOtherTaskIsLeftAsItIs) {
  set_foreign_windows();
  const std::string id = reported_task("waiting", terminal());
  clear_events();
  EXPECT_EQ(ok("jump_to_source_window", {{"id", id}}), "Terminal");
  // The jump itself succeeds, but needs_attention is not the state here, so nothing is written or
  // announced.
  EXPECT_EQ(task(id)["focusState"], "waiting");
  EXPECT_EQ(events_named("tasks-updated"), 0u);
}

TEST_F(SourceWindowJump, FailuresTouchNothing) {
  set_foreign_windows();
  // A blank text and a directory are not enough to look for a window.
  const std::string bare = reported_task(
      "needs_attention", SourceWindowMeta{std::nullopt, std::nullopt, " ", std::nullopt, "/home/dev"});
  clear_events();
  EXPECT_EQ(refusal("jump_to_source_window", {{"id", bare}}),
            "No source window metadata recorded for this task");
  EXPECT_EQ(task(bare)["focusState"], "needs_attention");
  EXPECT_EQ(events_named("tasks-updated"), 0u);
  // Finding the text at position 0 checks how the message begins; its remainder is left open.
  EXPECT_EQ(refusal("jump_to_source_window", {{"id", "no-such-task"}}).rfind("task not found (", 0), 0u);
  EXPECT_TRUE(h_.platform->foreign_twin().activated().empty());
  poison_db_lock();
  EXPECT_EQ(refusal("jump_to_source_window", {{"id", bare}}), "db lock poisoned");
}

}  // namespace
}  // namespace qm::testing_support
