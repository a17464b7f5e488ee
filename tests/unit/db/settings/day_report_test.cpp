/*
 * Renders the Markdown day report from tasks built in memory, with no database involved, and
 * compares the text. The helpers fill in the basic fields, and tests add minutes, seconds and
 * checklists where the output depends on them.
 */
#include "db/day_report.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

Task task(const std::string& title, const std::string& status, const std::string& priority = "P2") {
  Task t;
  t.id = title;
  t.title = title;
  t.status = status;
  t.priority = priority;
  return t;
}

Subtask item(const std::string& title, bool completed) {
  Subtask s;
  s.title = title;
  s.completed = completed;
  return s;
}

// Both headings stay when there is nothing to list, each followed by a placeholder line.
TEST(DayReport, EmptyDay) {
  EXPECT_EQ(render_day_report("2026-03-06", {}),
            "# Quillmere 今日计划 (2026-03-06)\n\n"
            "## 待办任务\n\n"
            "- （暂无待办任务）\n"
            "\n## 已完成\n\n"
            "- （暂无已完成任务）\n");
}

// Tasks are split by status and keep their input order within each section. "abandoned" and the
// capitalised "Pending" match neither section, as the comparison is exact. The asterisks in the
// first title pass through unescaped.
TEST(DayReport, OpenFinishedAndChecklistTasksInSnapshotOrder) {
  Task report = task("写周报 *draft*", "pending", "P1");
  report.estimated_min = 30;
  report.subtasks = {item("收集数据", true), item("发送", false)};
  Task plain = task("plain", "pending", "P3");
  Task long_one = task("long", "completed", "P0");
  long_one.actual_sec = 5400;
  long_one.subtasks = {item("never listed", false)};
  Task estimated = task("estimated", "completed");
  // 89 / 60 is about 1.48, which rounds down to 1m; the 30 seconds further down are exactly 0.5
  // and round up to 1m.
  estimated.actual_sec = 89;
  estimated.estimated_min = 60;
  Task half = task("half a minute", "completed");
  half.actual_sec = 30;
  Task abandoned = task("abandoned", "abandoned");
  Task odd_case = task("Pending in capitals", "Pending");

  EXPECT_EQ(render_day_report("2026-03-06", {long_one, report, abandoned, plain, estimated, odd_case, half}),
            "# Quillmere 今日计划 (2026-03-06)\n\n"
            "## 待办任务\n\n"
            "- [ ] [P1] 写周报 *draft* · 预估 30m\n"
            "  - [x] 收集数据\n"
            "  - [ ] 发送\n"
            "- [ ] [P3] plain\n"
            "\n## 已完成\n\n"
            "- [x] [P0] long（实际 90m）\n"
            "- [x] [P2] estimated（实际 1m / 预估 60m）\n"
            "- [x] [P2] half a minute（实际 1m）\n");
}

TEST(DayReport, MinutesRoundHalvesAwayFromZero) {
  // 90 seconds are 1.5 minutes and give 2, while -90 gives -2, not -1. The search text includes
  // both brackets, so "0" cannot match the end of a longer number.
  for (const auto& [seconds, minutes] : std::vector<std::pair<std::int64_t, std::string>>{
           {0, "0"}, {29, "0"}, {30, "1"}, {89, "1"}, {90, "2"}, {-90, "-2"}}) {
    Task t = task("t", "completed");
    t.actual_sec = seconds;
    EXPECT_NE(render_day_report("d", {t}).find("（实际 " + minutes + "m）"), std::string::npos) << seconds;
  }
}

}  // namespace
}  // namespace qm
