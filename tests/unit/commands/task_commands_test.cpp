/*
 * Runs the task commands on a started application and checks two things together: what a command
 * replies and which events it leaves behind. A successful change must emit one `tasks-updated`
 * event, while reads and refusals emit none. The tests clear the event twin just before the calls
 * they measure, because creating the tasks they work on emits events too.
 */
#include "db/db_state.h"
#include "tests/support/desktop_fixture.h"

namespace qm::testing_support {
namespace {

class TaskCommands : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    ASSERT_TRUE(start().ok());
  }
};

TEST_F(TaskCommands, EachSuccessfulChangeEmitsExactlyOneNullEvent) {
  const std::string id = create_task("main")["id"];
  const std::string other = create_task("other")["id"];
  const std::string sub = ok("add_subtask", {{"taskId", id}, {"title", "step"}})["id"];
  struct Case {
    const char* command;
    json args;
  };
  // The cases run from top to bottom on the same two tasks, so their order matters. `other` is
  // completed before it is reopened and deleted before it is restored, and `sub` is ticked before
  // it is deleted. Since "second" is added before `sub` is ticked, one item stays open and the
  // checklist does not complete the task.
  const std::vector<Case> cases = {
      {"create_task", {{"input", {{"title", "new"}, {"scheduledDate", "2026-03-10"}}}}},
      {"update_task", {{"input", {{"id", id}, {"notes", "n"}}}}},
      {"toggle_focus", {{"id", id}}},
      {"stop_focus", {{"id", id}}},
      {"set_focus_state", {{"id", id}, {"focusState", "waiting"}}},
      {"toggle_complete", {{"id", other}}},
      {"set_task_completed", {{"id", other}, {"completed", false}}},
      {"defer_task", {{"id", other}, {"mode", "tomorrow"}, {"logicalToday", "2026-03-10"}}},
      {"rollover_tasks", {{"action", "move_all"}, {"ids", json::array()}, {"logicalToday", "2026-03-10"}}},
      {"reorder_tasks", {{"orderedIds", json::array()}}},
      {"add_subtask", {{"taskId", id}, {"title", "second"}}},
      {"toggle_subtask", {{"subtaskId", sub}}},
      {"reorder_subtasks", {{"taskId", id}, {"orderedIds", {sub}}}},
      {"delete_subtask", {{"subtaskId", sub}}},
      {"soft_delete_task", {{"id", other}}},
      {"restore_task", {{"id", other}}},
  };
  for (const Case& c : cases) {
    // Clearing in each round ties the count of one to a single command.
    clear_events();
    ok(c.command, c.args);
    const auto events = h_.platform->event_twin().emitted();
    ASSERT_EQ(events.size(), 1u) << c.command;
    EXPECT_EQ(events[0].name, "tasks-updated") << c.command;
    EXPECT_EQ(events[0].payload, nullptr) << c.command;
    // An event without a target goes to every window.
    EXPECT_FALSE(events[0].target.has_value()) << c.command;
  }
  clear_events();
  ok("get_snapshot", {{"logicalToday", "2026-03-10"}});
  ok("list_recent_tasks", {{"days", 30}});
  EXPECT_EQ(h_.platform->event_twin().emitted().size(), 0u);
}

TEST_F(TaskCommands, StoreRefusalsPassUnchangedAndEmitNothing) {
  std::vector<std::string> focused;
  // Five tasks are made and four of them focused, so the fifth meets the limit of 4.
  for (int i = 0; i < 5; ++i) focused.push_back(create_task("t" + std::to_string(i))["id"]);
  for (int i = 0; i < 4; ++i) ok("toggle_focus", {{"id", focused[i]}});
  clear_events();
  EXPECT_EQ(refusal("create_task", {{"input", {{"title", "   "}, {"scheduledDate", "2026-03-10"}}}}),
            "任务标题不能为空");
  EXPECT_EQ(refusal("toggle_focus", {{"id", focused[4]}}), "最多同时专注 4 项任务，请先移出或完成其中一项");
  EXPECT_EQ(
      refusal("defer_task", {{"id", focused[0]}, {"mode", "next-year"}, {"logicalToday", "2026-03-10"}}),
      "unknown defer mode: next-year");
  // Only a part of this message is compared, unlike the refusals above, which must match in full.
  EXPECT_NE(refusal("restore_task", {{"id", "missing"}}).find("not found"), std::string::npos);
  EXPECT_EQ(events_named("tasks-updated"), 0u);
  // Counting afterwards shows that the refused fifth focus neither got in nor pushed out one of
  // the four. The call also shows that `days` may be left out.
  int still_focused = 0;
  for (const json& t : ok("list_recent_tasks")) still_focused += t["isFocused"].get<bool>() ? 1 : 0;
  EXPECT_EQ(still_focused, 4);
}

TEST_F(TaskCommands, SoftDeleteRepliesNullAndLeavesTheSnapshot) {
  const std::string id = create_task("gone")["id"];
  EXPECT_EQ(ok("soft_delete_task", {{"id", id}}), nullptr);
  const json snapshot = ok("get_snapshot", {{"logicalToday", "2026-03-10"}});
  EXPECT_EQ(snapshot["logicalToday"], "2026-03-10");
  EXPECT_TRUE(snapshot["todayTasks"].empty());
}

TEST_F(TaskCommands, PoisonedLockRefusesEveryBodyWithoutEvent) {
  // The task has to exist before the lock is poisoned, since every database command after that is
  // refused.
  const std::string id = create_task("t")["id"];
  poison_db_lock();
  clear_events();
  EXPECT_EQ(refusal("toggle_focus", {{"id", id}}), "db lock poisoned");
  // Reads need the same lock as changes, so they are refused with the same text.
  EXPECT_EQ(refusal("get_snapshot", {{"logicalToday", "2026-03-10"}}), "db lock poisoned");
  EXPECT_EQ(refusal("get_settings"), "db lock poisoned");
  EXPECT_EQ(h_.platform->event_twin().emitted().size(), 0u);
}

}  // namespace
}  // namespace qm::testing_support
