#pragma once

#include "db/task.h"

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The Markdown plan of one logical day from the day's tasks in snapshot order: open tasks with
// their checklists, then finished tasks with the minutes spent. Other statuses are left out.
std::string render_day_report(std::string_view logical_date, const std::vector<Task>& today_tasks);

}  // namespace qm
