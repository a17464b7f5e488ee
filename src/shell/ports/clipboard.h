#pragma once

#include "support/result.h"

#include <string>

namespace qm::shell {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The clipboard's text as its owner's bytes, which need not be valid UTF-8; empty when it
  // holds none. Blocking: call from the blocking pool.
  virtual Result<std::string> read_text() = 0;
};

}  // namespace qm::shell
