#include "db/db_state.h"
#include "tests/support/desktop_fixture.h"
#include "window/desktop_states.h"
#include "window/screen_state.h"
#include "window/window_states.h"

#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qm::testing_support {
namespace {

// Starts from an empty home: nothing is prepared before the first start.
class Startup : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    seed_free_api_port_ = false;
  }
};

// A copy of a registered state's value.
template <class State>
auto value_of(shell::StateRegistry& states) {
  auto guard = states.get<State>()->lock();
  auto value = **guard;
  return value;
}

TEST_F(Startup, FirstStartMakesAPrivateFolderDatabaseAndTokenThenShowsMain) {
  ASSERT_FALSE(fs::exists(root_ / "data"));
  ASSERT_TRUE(start().ok());
  struct stat info {};
  ASSERT_EQ(stat(data_dir().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(data_dir() / "quillmere.db"));
  const auto main = h_.platform->window_twin().window("main");
  ASSERT_TRUE(main.has_value());
  EXPECT_TRUE(main->visible);
  EXPECT_EQ(main->size, (shell::Size{460, 680}));
  // The twin's screen: 1920 wide, work area from the top; the panel's place without a saved one.
  EXPECT_EQ(main->position, (shell::Position{1920 - 460 - 24, 52}));
  EXPECT_NE(h_.app->states().get<DbState>(), nullptr);
  EXPECT_NE(h_.app->states().get<window::ScreenMonitorStopState>(), nullptr);
}

TEST_F(Startup, RegistersTheNineStatesWithTheirInitialValues) {
  ASSERT_TRUE(start().ok());
  auto& states = h_.app->states();
  EXPECT_FALSE(value_of<window::ClickThroughState>(states));
  EXPECT_FALSE(value_of<window::PresentationDndState>(states));
  // The tray and the shortcuts are set up by the setup hook itself.
  EXPECT_TRUE(value_of<window::TrayMenuState>(states).has_value());
  EXPECT_EQ(value_of<window::CapsuleLayoutState>(states), 0.0);
  EXPECT_FALSE(value_of<window::CapsuleCollapsedState>(states));
  EXPECT_FALSE(value_of<window::PassiveEdgePeekState>(states));
  EXPECT_FALSE(value_of<window::ReminderPopupState>(states).has_value());
  EXPECT_FALSE(value_of<window::CapsulePreviewState>(states).has_value());
  const window::RegisteredShortcuts shortcuts = value_of<window::ShortcutStateStore>(states);
  EXPECT_TRUE(shortcuts.quick_capture && shortcuts.click_through && shortcuts.toggle_mode);
}

TEST_F(Startup, ReadOnlyDataFolderEndsStartUpWithTheStoreError) {
  const fs::path xdg_data = root_ / "data";
  fs::create_directories(xdg_data);
  fs::permissions(xdg_data, fs::perms::owner_read | fs::perms::owner_exec);
  if (access(xdg_data.c_str(), W_OK) == 0) {
    // Folder modes do not bind this user (root): a file in the folder's place fails the same step.
    fs::permissions(xdg_data, fs::perms::owner_all);
    fs::remove(xdg_data);
    std::ofstream(xdg_data) << "not a folder";
  }
  const Status s = start();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().rfind("create app data dir: ", 0), 0u) << s.error();
  EXPECT_EQ(h_.app->states().get<DbState>(), nullptr);
}

TEST_F(Startup, NoHomeAtAllIsTheDataFolderError) {
  vars_.clear();
  const Status s = start();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().rfind("app_data_dir: ", 0), 0u) << s.error();
}

TEST_F(Startup, ExitEventStopsTheScreenMonitor) {
  ASSERT_TRUE(start().ok());
  const std::shared_ptr<window::ScreenMonitorStopState> stop =
      h_.app->states().get<window::ScreenMonitorStopState>();
  ASSERT_NE(stop, nullptr);
  on_run_event(*h_.app, shell::RunEvent::ExitRequested);
  EXPECT_FALSE(stop->stopped());
  on_run_event(*h_.app, shell::RunEvent::Exit);
  EXPECT_TRUE(stop->stopped());
}

TEST_F(Startup, ExitEventClosesTheStoreSoTheFileAloneHoldsEveryTask) {
  ASSERT_TRUE(start().ok());
  for (int i = 0; i < 20; ++i) create_task("task " + std::to_string(i));
  on_run_event(*h_.app, shell::RunEvent::Exit);
  // The write-ahead log is merged and gone: a copy of the database file alone has it all.
  EXPECT_FALSE(fs::exists(data_dir() / "quillmere.db-wal"));
  const fs::path copy = root_ / "copy" / "quillmere.db";
  fs::create_directories(copy.parent_path());
  fs::copy_file(data_dir() / "quillmere.db", copy);
  Result<Database> copied = Database::open(copy.parent_path());
  ASSERT_TRUE(copied.ok()) << copied.error();
  auto listed = copied->list_tasks_filtered({});
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_EQ(listed->size(), 20u);
  // Whoever comes later (a background thread, a late command) finds the store closed.
  EXPECT_EQ(refusal("get_snapshot", {{"logicalToday", "2026-03-10"}}), "database closed");
}

}  // namespace
}  // namespace qm::testing_support

namespace qm::testing_support {
namespace {

bool has_backup(const fs::path& backups) {
  std::error_code ec;
  return fs::exists(backups, ec) && !fs::is_empty(backups, ec);
}

bool wait_for_backup(const fs::path& backups, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (has_backup(backups)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return has_backup(backups);
}

TEST_F(Startup, MaintenanceThreadMakesTheDaysBackupAfterItsDelay) {
  maintenance_delay_ = std::chrono::milliseconds(0);
  ASSERT_TRUE(start().ok());
  EXPECT_TRUE(wait_for_backup(data_dir() / "backups", std::chrono::seconds(10)));
}

TEST_F(Startup, MaintenanceSkipsAPoisonedLock) {
  maintenance_delay_ = std::chrono::milliseconds(300);
  ASSERT_TRUE(start().ok());
  poison_db_lock();
  EXPECT_FALSE(wait_for_backup(data_dir() / "backups", std::chrono::seconds(1)));
}

}  // namespace
}  // namespace qm::testing_support
