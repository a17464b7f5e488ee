#pragma once

#include "support/result.h"

namespace qm::shell {

struct ScreenState {
  bool locked = false;          // the session's screen is locked
  bool display_asleep = false;  // the display is off (power saving)
  bool operator==(const ScreenState&) const = default;
};

class ScreenProbe {
 public:
  virtual ~ScreenProbe() = default;
  // Any thread; cheap enough to poll every few seconds.
  virtual Result<ScreenState> probe() = 0;
};

}  // namespace qm::shell
