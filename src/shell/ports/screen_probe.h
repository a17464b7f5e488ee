#pragma once

#include "support/result.h"

#include <functional>

namespace qm::shell {

struct ScreenState {
  bool locked = false;          // the session's screen is locked
  bool display_asleep = false;  // the display is off (power saving)
  bool operator==(const ScreenState&) const = default;
};

class ScreenProbe {
 public:
  virtual ~ScreenProbe() = default;
  // Any thread; the state as last told by the platform, read without asking anyone.
  virtual Result<ScreenState> probe() = 0;
  // Has `changed` called (from any thread) once the state is first known, then whenever it may
  // have changed or the computer woke from sleep; an empty function stops the calls, and none is
  // under way once this returns. One watcher at a time.
  virtual void watch(std::function<void()> changed) = 0;
};

}  // namespace qm::shell
