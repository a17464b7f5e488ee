#pragma once

#include "db/db_state.h"

#include <chrono>
#include <memory>

namespace qm {

inline constexpr std::chrono::seconds kMaintenanceDelay{3};

// Body of the one-off maintenance thread: after the delay, purges the old trash and makes the
// day's backup under the database lock. A poisoned lock skips it; nothing is reported.
void startup_maintenance_thread(const std::shared_ptr<DbState>& db, std::chrono::milliseconds delay);

// Starts that thread, detached; nothing waits for it.
void start_maintenance_thread(std::shared_ptr<DbState> db,
                              std::chrono::milliseconds delay = kMaintenanceDelay);

}  // namespace qm
