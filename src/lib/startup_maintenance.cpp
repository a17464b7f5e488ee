#include "lib/startup_maintenance.h"

#include <utility>

namespace qm {

void startup_maintenance_thread(shell::AsyncRuntime& runtime, const std::shared_ptr<DbState>& db,
                                std::chrono::milliseconds delay) {
  if (!runtime.pause_for(delay)) return;
  auto guard = db->lock();
  if (!guard) return;
  (*guard)->run_startup_maintenance();
}

void start_maintenance(shell::AsyncRuntime& runtime, std::shared_ptr<DbState> db,
                       std::chrono::milliseconds delay) {
  (void)runtime.spawn_blocking([&runtime, db = std::move(db), delay] {
    try {
      startup_maintenance_thread(runtime, db, delay);
    } catch (...) {
      // The lock is poisoned by now if it was held; there is no one to tell.
    }
  });
}

}  // namespace qm
