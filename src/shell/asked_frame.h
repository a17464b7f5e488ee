#pragma once

#include "shell/geometry.h"

#include <chrono>
#include <optional>

namespace qm::shell {

// A window's frame as the program asked for it, until the window manager answers. A manager
// applies a request in its own time: right after it the window still reports its old frame,
// and its late reports are the answer, not the user's moves. Physical pixels throughout.
class AskedFrame {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // How long a request waits for its answer; a report that differs after that is somebody
  // else's (the manager kept another frame, and the user moved on).
  static constexpr std::chrono::milliseconds kAnswerWait{1000};

  // A request for the fields given. With nothing on the way, a field the window has already
  // is not waited for.
  void ask(std::optional<Position> position, std::optional<Size> size, TimePoint now);
  // A frame the window system reports. True when it answers a waiting request: it matches the
  // request (which is then settled), or comes while the request still waits.
  bool report(Position position, Size size, TimePoint now);

  bool waiting() const { return position_ || size_; }
  // What to believe of the window now: what was asked, while it waits, else the last report.
  Position position(Position reported) const { return position_ ? *position_ : reported; }
  Size size(Size reported) const { return size_ ? *size_ : reported; }

 private:
  std::optional<Position> position_;
  std::optional<Size> size_;
  TimePoint asked_at_{};
  std::optional<Position> last_position_;
  std::optional<Size> last_size_;
};

}  // namespace qm::shell
