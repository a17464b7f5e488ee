/*
 * Renders the today list of the day's snapshot, and passes a failed snapshot read on as the error.
 */
#include "db/database.h"
#include "db/day_report.h"

namespace qm {

Result<std::string> Database::export_markdown(std::string_view logical_date) {
  Result<AppSnapshot> snapshot = get_snapshot(logical_date);
  if (!snapshot) return std::move(snapshot).take_error();
  return render_day_report(logical_date, snapshot->today_tasks);
}

}  // namespace qm
