#pragma once

// The store calls whose page form differs from the store's own signature.

#include "db/database.h"
#include "db/task_listing.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::commands {

// `days` is read (so a wrong type is refused) but does not narrow the list: every task outside
// the trash, read from the rows and written straight from them.
Result<TaskListing> list_recent_tasks(Database& db, const std::optional<std::int64_t>& days);

// From the pages: no source window and no auto-focus; those are the local API's.
Result<Task> set_focus_state_from_page(Database& db, const std::string& id, const std::string& state,
                                       const std::optional<std::string>& message);

}  // namespace qm::commands
