#pragma once

#include "support/result.h"

namespace qm::shell {

// Launch at login for the current user (an XDG autostart entry).
class Autostart {
 public:
  virtual ~Autostart() = default;
  virtual Status enable() = 0;
  virtual Status disable() = 0;
  virtual Result<bool> is_enabled() = 0;
};

}  // namespace qm::shell
