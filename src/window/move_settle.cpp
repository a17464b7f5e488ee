/*
 * Turns a burst of moves into one posted action. Each call stamps the time and bumps a counter,
 * but only a call that finds nobody waiting spawns a task. That task sleeps out the rest of the
 * pause, rechecks the counter and posts the action to the main thread.
 */
#include "window/move_settle.h"

#include <utility>

namespace qm::window {
namespace {

std::int64_t steady_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void MoveSettle::moved(shell::App& app, std::function<void()> settled) {
  last_move_ns_.store(steady_now_ns());
  moves_.fetch_add(1);
  if (waiting_.exchange(true)) return;
  in_flight_.fetch_add(1);
  const bool spawned = app.runtime().spawn([self = shared_from_this(), &app, settled = std::move(settled)] {
    self->wait_for_pause(app, settled);
    self->in_flight_.fetch_sub(1);
  });
  if (!spawned) {
    waiting_.store(false);
    in_flight_.fetch_sub(1);
  }
}

void MoveSettle::wait_for_pause(shell::App& app, const std::function<void()>& settled) {
  for (;;) {
    const std::uint64_t seen = moves_.load();
    // A last move 50 ms ago leaves 170 of the 220 ms; after sleeping, the loop measures again
    // because newer moves push the end back.
    const std::int64_t left =
        last_move_ns_.load() + std::chrono::nanoseconds(kPause).count() - steady_now_ns();
    if (left > 0) {
      if (!app.runtime().pause_for(std::chrono::nanoseconds(left))) {
        waiting_.store(false);
        return;
      }
      continue;
    }
    if (moves_.load() != seen) continue;
    waiting_.store(false);
    // A move between the check and clearing the flag found us still waiting: wait for it.
    if (moves_.load() != seen) {
      // A newer call has already started its own waiter, which takes over.
      if (waiting_.exchange(true)) return;
      continue;
    }
    app.main_thread().post(settled);
    return;
  }
}

}  // namespace qm::window
