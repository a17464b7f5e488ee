/*
 * Builds the Markdown day report from stored rows and compares its whole text, so headings, order
 * and blank lines count too. Tasks are created through the store, put into their final states with
 * direct SQL, and then exported for one date. Settings that cannot be read make the report fail
 * instead of falling back to defaults.
 */
#include "store_fixture.h"

namespace qm {
namespace {

class DayReportStoreTest : public testing::StoreTest {
 protected:
  std::string add(const std::string& title, const std::string& date,
                  const std::vector<std::string>& items = {}) {
    CreateTaskInput input;
    input.title = title;
    input.scheduled_date = date;
    Result<Task> task = db().create_task_with_subtasks(input, items);
    if (!task) ADD_FAILURE() << task.error();
    return task->id;
  }
};

TEST_F(DayReportStoreTest, ReportsTheDayOfTheSnapshot) {
  const std::string open = add("写周报", "2026-03-06", {"收集数据", "发送"});
  const std::string done = add("review", "2026-03-06", {"hidden"});
  const std::string dropped = add("dropped", "2026-03-06");
  // Neither this task nor the next may appear, as both are scheduled for other days; the abandoned
  // one is left out despite its matching date.
  add("tomorrow", "2026-03-07");
  add("earlier, not due", "2026-03-01");
  exec(db(), "UPDATE tasks SET priority = 'P1', estimated_min = 30 WHERE id = ?1", open);
  exec(db(), "UPDATE subtasks SET completed = 1 WHERE title = '收集数据'");
  // 5400 seconds show as 90m. The checklist item "hidden" must not appear, since finished tasks
  // are listed without their items.
  exec(db(), "UPDATE tasks SET status = 'completed', actual_sec = 5400, estimated_min = 60 WHERE id = ?1",
       done);
  exec(db(), "UPDATE tasks SET status = 'abandoned' WHERE id = ?1", dropped);

  Result<std::string> report = db().export_markdown("2026-03-06");
  ASSERT_TRUE(report.ok()) << report.error();
  EXPECT_EQ(*report,
            "# Quillmere 今日计划 (2026-03-06)\n\n"
            "## 待办任务\n\n"
            "- [ ] [P1] 写周报 · 预估 30m\n"
            "  - [x] 收集数据\n"
            "  - [ ] 发送\n"
            "\n## 已完成\n\n"
            "- [x] [P2] review（实际 90m / 预估 60m）\n");
}

TEST_F(DayReportStoreTest, UnreadableSettingsFailTheReport) {
  // Valid JSON without its required fields; column 2 is the closing brace, where the lack is
  // noticed.
  exec(db(), "INSERT INTO settings (key, value) VALUES ('app_settings', '{}')");
  EXPECT_EQ(db().export_markdown("2026-03-06").error(),
            "parse settings: missing field `opacity` at line 1 column 2");
}

}  // namespace
}  // namespace qm
