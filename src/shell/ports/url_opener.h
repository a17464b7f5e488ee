#pragma once

#include "support/result.h"

#include <string>

namespace qm::shell {

// Hands a web address to the user's browser; starts the opener and does not wait for it.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual Status open_url(const std::string& url) = 0;
};

}  // namespace qm::shell
