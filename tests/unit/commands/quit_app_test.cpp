/*
 * Checks that quit_app stops the running focus timers, adds their time to the tasks and exits with
 * status 0, even when the database lock is poisoned.
 */
#include "db/db_state.h"
#include "tests/support/desktop_fixture.h"

namespace qm::testing_support {
namespace {

class QuitApp : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    ASSERT_TRUE(start().ok());
  }
  // A missing task gives null, whose fields read as null too; the actualSec checks prove that it
  // was found.
  json task(const std::string& id) {
    for (const json& t : ok("list_recent_tasks")) {
      if (t["id"] == id) return t;
    }
    return nullptr;
  }
};

TEST_F(QuitApp, PausesEveryRunningTimerWithItsTimeAddedThenExitsZero) {
  const std::string first = create_task("first")["id"];
  const std::string second = create_task("second")["id"];
  ok("toggle_focus", {{"id", first}});
  clock_.advance(std::chrono::seconds(30));
  ok("toggle_focus", {{"id", second}});
  clock_.advance(std::chrono::seconds(90));
  EXPECT_EQ(ok("quit_app"), nullptr);
  EXPECT_EQ(h_.platform->exit_status(), std::optional<int>(0));
  EXPECT_EQ(task(first)["focusStartedAt"], nullptr);
  // Starting the second timer leaves the first running: 30 + 90 = 120 seconds.
  EXPECT_EQ(task(first)["actualSec"], 120);
  EXPECT_EQ(task(second)["focusStartedAt"], nullptr);
  EXPECT_EQ(task(second)["actualSec"], 90);
}

TEST_F(QuitApp, PoisonedLockStillExitsZero) {
  poison_db_lock();
  EXPECT_EQ(ok("quit_app"), nullptr);
  EXPECT_EQ(h_.platform->exit_status(), std::optional<int>(0));
}

}  // namespace
}  // namespace qm::testing_support
