#pragma once

#include "db/db_state.h"
#include "shell/async_runtime.h"

#include <chrono>
#include <memory>

namespace qm {

inline constexpr std::chrono::seconds kMaintenanceDelay{3};

// Body of the one-off maintenance job: after the delay, purges the old trash and makes the
// day's backup under the database lock. A poisoned lock skips it; nothing is reported. A
// shut-down during the delay skips it too: the next start does it.
void startup_maintenance_thread(shell::AsyncRuntime& runtime, const std::shared_ptr<DbState>& db,
                                std::chrono::milliseconds delay);

// Starts that job on the runtime's blocking pool; nothing waits for it.
void start_maintenance(shell::AsyncRuntime& runtime, std::shared_ptr<DbState> db,
                       std::chrono::milliseconds delay = kMaintenanceDelay);

}  // namespace qm
