#include "window/popup_move_settle.h"

#include <thread>

namespace qm::window {

void PopupMoveSettle::moved(shell::App& app, std::function<void()> settled) {
  moves_.fetch_add(1);
  if (waiting_.exchange(true)) return;
  app.runtime().spawn([self = shared_from_this(), &app, settled = std::move(settled)] {
    for (;;) {
      const std::uint64_t seen = self->moves_.load();
      std::this_thread::sleep_for(kPause);
      if (self->moves_.load() != seen) continue;
      self->waiting_.store(false);
      // A move between the check and clearing the flag found us still waiting: wait for it.
      if (self->moves_.load() != seen) {
        if (self->waiting_.exchange(true)) return;
        continue;
      }
      app.main_thread().post(settled);
      return;
    }
  });
}

}  // namespace qm::window
