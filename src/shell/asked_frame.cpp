#include "shell/asked_frame.h"

#include <cmath>

namespace qm::shell {
namespace {

// The window system works in whole pixels; a logical request on a scaled screen may round.
constexpr double kSlack = 1.0;

bool near(Position a, Position b) { return std::abs(a.x - b.x) <= kSlack && std::abs(a.y - b.y) <= kSlack; }
bool near(Size a, Size b) {
  return std::abs(a.width - b.width) <= kSlack && std::abs(a.height - b.height) <= kSlack;
}

}  // namespace

void AskedFrame::ask(std::optional<Position> position, std::optional<Size> size, TimePoint now) {
  const bool was_waiting = waiting();
  if (position) position_ = position;
  if (size) size_ = size;
  // Nothing on the way and the window has that frame already: no answer will come.
  if (!was_waiting) {
    if (position_ && last_position_ && near(*position_, *last_position_)) position_.reset();
    if (size_ && last_size_ && near(*size_, *last_size_)) size_.reset();
  }
  if (waiting()) asked_at_ = now;
}

bool AskedFrame::report(Position position, Size size, TimePoint now) {
  last_position_ = position;
  last_size_ = size;
  if (!waiting()) return false;
  const bool position_answered = !position_ || near(*position_, position);
  const bool size_answered = !size_ || near(*size_, size);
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
