/*
 * Tells the window manager's answers to a frame request from changes made by somebody else. Each
 * report is compared with the fields still waiting and also kept as the last known frame, which
 * the next request uses to drop what the window already has.
 */
#include "shell/asked_frame.h"

namespace qm::shell {

void AskedFrame::ask(std::optional<Position> position, std::optional<Size> size, TimePoint now) {
  const bool was_waiting = waiting();
  if (position) position_ = position;
  if (size) size_ = size;
  // Nothing on the way and the window has that frame already: no answer will come.
  if (!was_waiting) {
    if (position_ && last_position_ && within_a_pixel(*position_, *last_position_)) position_.reset();
    if (size_ && last_size_ && within_a_pixel(*size_, *last_size_)) size_.reset();
  }
  // A new request restarts the wait for fields asked earlier too: position asked at 0 ms and size
  // at 800 ms both wait until 1800 ms.
  if (waiting()) asked_at_ = now;
}

bool AskedFrame::report(Position position, Size size, TimePoint now) {
  // Kept even when nothing is waiting, so the next ask compares with the newest frame.
  last_position_ = position;
  last_size_ = size;
  if (!waiting()) return false;
  const bool position_answered = !position_ || within_a_pixel(*position_, position);
  const bool size_answered = !size_ || within_a_pixel(*size_, size);
  if (position_answered && size_answered) {
    position_.reset();
    size_.reset();
    return true;
  }
  if (now - asked_at_ > kAnswerWait) {
    position_.reset();
    size_.reset();
    return false;
  }
  return true;
}

}  // namespace qm::shell
