#include "db/task_listing.h"

#include "db/transaction.h"
#include "support/text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace qm {
namespace {

// A filter text that takes part: trimmed, and not empty.
std::optional<std::string> active_filter(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string_view trimmed = trim_unicode(*value);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The filter's trimmed texts; the title search lowered for comparing.
struct PreparedFilter {
  std::optional<std::string> date, status, priority, query_lower;
};

PreparedFilter prepare_filter(const TaskFilter& filter) {
  PreparedFilter p{active_filter(filter.date), active_filter(filter.status), active_filter(filter.priority),
                   active_filter(filter.query)};
  if (p.query_lower) p.query_lower = unicode_lower(*p.query_lower);
  return p;
}

// The rows a filter selects as an SQL condition of built-in terms, its texts bound as
// parameters. The date term reads the day's rows by index; ASCII letters of status and priority
// compare without case (NOCASE folds ASCII only).
struct FilterCondition {
  std::string where;
  std::vector<std::string> params;
};

FilterCondition filter_condition(const PreparedFilter& keep, bool include_deleted) {
  FilterCondition c;
  auto add = [&](const char* term) {
    if (!c.where.empty()) c.where += " AND ";
    c.where += term;
  };
  auto add_bound = [&](const char* column, const std::string& value, const char* collation) {
    c.params.push_back(value);
    if (!c.where.empty()) c.where += " AND ";
    c.where += std::string(column) + " = ?" + std::to_string(c.params.size()) + collation;
  };
  if (!include_deleted) add("deleted_at IS NULL");
  if (keep.date) add_bound("scheduled_date", *keep.date, "");
  if (keep.status) add_bound("status", *keep.status, " COLLATE NOCASE");
  if (keep.priority) add_bound("priority", *keep.priority, " COLLATE NOCASE");
  if (c.where.empty()) c.where = "1";
  return c;
}

bool title_matches(std::string_view title, const std::optional<std::string>& query_lower) {
  return !query_lower || unicode_lower(title).find(*query_lower) != std::string::npos;
}

}  // namespace

Result<TaskListing> TaskListing::read(db::Connection& conn, const TaskFilter& filter) {
  db::ReadSnapshot reading(conn);
  PreparedFilter keep = prepare_filter(filter);
  FilterCondition condition = filter_condition(keep, filter.include_deleted);
  TaskListing listing;
  auto listed =
      listing.rows_.add_tasks(conn, condition.where, condition.params, TaskRowSet::Order::Manual,
                              {"prepare list tasks", "query list tasks", "read task row"},
                              [&](const TaskColumns& t) { return title_matches(t.title, keep.query_lower); });
  if (!listed) return std::move(listed).take_error();
  listing.order_ = std::move(listed).value();
  // Without a column filter the listing holds nearly every task: one pass over the subtasks table
  // costs less than finding each task's checklist by its index.
  const bool nearly_all = !keep.date && !keep.status && !keep.priority;
  if (Status read = listing.rows_.add_checklists(
          conn, condition.where, condition.params,
          nearly_all ? TaskRowSet::Checklists::WholeTable : TaskRowSet::Checklists::OfSelected);
      !read)
    return std::move(read).take_error();
  return listing;
}

std::vector<Task> TaskListing::to_tasks() const {
  std::vector<Task> tasks;
  tasks.reserve(order_.size());
  for (std::size_t i : order_) tasks.push_back(rows_.task_at(i));
  return tasks;
}

void TaskListing::write(json::JsonWriter& w) const { rows_.write_list(w, order_); }

}  // namespace qm
