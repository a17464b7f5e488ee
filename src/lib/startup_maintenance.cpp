#include "lib/startup_maintenance.h"

#include <thread>

namespace qm {

void startup_maintenance_thread(const std::shared_ptr<DbState>& db, std::chrono::milliseconds delay) {
  std::this_thread::sleep_for(delay);
  auto guard = db->lock();
  if (!guard) return;
  (*guard)->run_startup_maintenance();
}

void start_maintenance_thread(std::shared_ptr<DbState> db, std::chrono::milliseconds delay) {
  std::thread([db = std::move(db), delay] {
    try {
      startup_maintenance_thread(db, delay);
    } catch (...) {
      // The lock is poisoned by now if it was held; there is no one to tell.
    }
  }).detach();
}

}  // namespace qm
