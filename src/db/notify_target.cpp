/*
 * Picks the task a notification is meant for. A non-blank id decides alone, then a non-blank
 * title, and with neither the most recently updated focused task is taken. The title and focus
 * searches look at pending tasks only.
 */
#include "db/database.h"
#include "db/task_texts.h"
#include "support/text.h"

#include <algorithm>

namespace qm {

Result<std::string> Database::resolve_notify_target(const std::optional<std::string>& task_id,
                                                    const std::optional<std::string>& title) {
  if (task_id) {
    std::string id(trim_unicode(*task_id));
    if (!id.empty()) {
      // An unknown id is an error; it does not fall through to the title search.
      if (auto found = get_task_by_id(id); !found) return std::move(found).take_error();
      return id;
    }
  }
  auto candidates = list_tasks_filtered(TaskFilter{.status = "pending"});
  if (!candidates) return std::move(candidates).take_error();

  std::string query = title ? std::string(trim_unicode(*title)) : std::string();
  if (!query.empty()) {
    std::string lowered = ascii_lower(query);
    auto equal = [&](const Task& t) { return equals_ascii_ignore_case(t.title, query); };
    auto contains = [&](const Task& t) { return ascii_lower(t.title).find(lowered) != std::string::npos; };
    // Focused tasks first, then exact titles before partial ones.
    const std::pair<bool, bool> passes[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    // For "report", a focused "Report" wins over an unfocused one, and an unfocused "Report" wins
    // over a focused "Report draft".
    for (auto [focused_only, exact] : passes) {
      for (const Task& t : *candidates) {
        if (focused_only && !t.is_focused) continue;
        if (exact ? equal(t) : contains(t)) return t.id;
      }
    }
    return err("No pending task matching title '" + query + "'");
  }

  std::vector<const Task*> focused;
  for (const Task& t : *candidates) {
    if (t.is_focused) focused.push_back(&t);
  }
  if (focused.empty()) return err(texts::kNoFocusedTask);
  // Compares updated_at as text; the stable sort keeps list order for equal times.
  std::stable_sort(focused.begin(), focused.end(),
                   [](const Task* a, const Task* b) { return a->updated_at > b->updated_at; });
  return focused.front()->id;
}

}  // namespace qm
