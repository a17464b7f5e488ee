/*
 * Checks a task's planned start and due instants against the accepted years and words the refusal.
 */
#include "db/planned_instants.h"

#include "db/task_texts.h"
#include "support/time.h"

namespace qm {

std::string instant_out_of_range(std::string_view key) {
  return "invalid " + std::string(key) + ": " + texts::kOutOfRange + " (years " +
         std::to_string(kFirstAcceptedYear) + " to " + std::to_string(kLastAcceptedYear) + ")";
}

Status check_planned_instant(std::string_view key, const std::optional<std::string>& value) {
  // Only text in RFC 3339 form can be refused; a missing value or any other text passes.
  if (!value || !has_rfc3339_form(*value) || is_accepted_instant_text(*value)) return ok_status();
  return err(instant_out_of_range(key));
}

Status check_planned_instants(const std::optional<std::string>& start_at,
                              const std::optional<std::string>& due_at) {
  // The start is checked first, so if both are out of range the error names startAt.
  if (Status start = check_planned_instant("startAt", start_at); !start) return start;
  return check_planned_instant("dueAt", due_at);
}

}  // namespace qm
