/*
 * Builds a day's plan as Markdown by appending to one string: the title with the date, then the
 * pending tasks, then the completed ones. Both sections scan the same list and hand the tasks
 * whose status matches to their own line writer, so input order is kept within each.
 */
#include "db/day_report.h"

#include <cmath>
#include <cstdint>

namespace qm {
namespace {

// Minutes spent, halves away from zero (90 s is 2 min, 89 s is 1).
std::int64_t minutes_spent(std::int64_t actual_sec) {
  // Integer division would cut 90 s to 1 before rounding; as a double it is 1.5, which rounds to
  // 2.
  return static_cast<std::int64_t>(std::llround(static_cast<double>(actual_sec) / 60.0));
}

void append_open_task(std::string& out, const Task& task) {
  out += "- [ ] [" + task.priority + "] " + task.title;
  // An estimate of 0 still prints as 0m; only an absent one is left out.
  if (task.estimated_min) out += " · 预估 " + std::to_string(*task.estimated_min) + "m";
  out += "\n";
  for (const Subtask& sub : task.subtasks) {
    out += std::string("  - [") + (sub.completed ? "x" : " ") + "] " + sub.title + "\n";
  }
}

// Unlike an open task, a finished one is written without its checklist.
void append_finished_task(std::string& out, const Task& task) {
  out += "- [x] [" + task.priority + "] " + task.title + "（实际 " +
         std::to_string(minutes_spent(task.actual_sec)) + "m";
  if (task.estimated_min) out += " / 预估 " + std::to_string(*task.estimated_min) + "m";
  out += "）\n";
}

using LineWriter = void (*)(std::string&, const Task&);

// One section: a line per task of that status, or the placeholder when there is none.
void append_section(std::string& out, const std::vector<Task>& tasks, std::string_view status,
                    LineWriter line, std::string_view none) {
  bool any = false;
  for (const Task& task : tasks) {
    if (task.status != status) continue;
    line(out, task);
    any = true;
  }
  // A list that is not empty can still hold no task of this status.
  if (!any) out += none;
}

}  // namespace

std::string render_day_report(std::string_view logical_date, const std::vector<Task>& today_tasks) {
  std::string out = "# Quillmere 今日计划 (" + std::string(logical_date) + ")\n\n";
  out += "## 待办任务\n\n";
  append_section(out, today_tasks, "pending", append_open_task, "- （暂无待办任务）\n");
  out += "\n## 已完成\n\n";
  append_section(out, today_tasks, "completed", append_finished_task, "- （暂无已完成任务）\n");
  return out;
}

}  // namespace qm
