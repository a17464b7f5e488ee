#pragma once

#include "support/result.h"

#include <string>

namespace qm::shell {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The clipboard's text, empty when it holds none. Blocking: call from the blocking pool.
  virtual Result<std::string> read_text() = 0;
};

}  // namespace qm::shell
