#pragma once

#include "support/result.h"

#include <string>
#include <vector>

namespace qm::shell {

struct ProcessOutput {
  int exit_code = 0;  // -1 when ended by a signal
  std::string stdout_text;
  std::string stderr_text;
};

// Child processes, always from an argument vector (never through a shell).
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs argv[0] (looked up in PATH) and waits; fails only when it cannot be started.
  virtual Result<ProcessOutput> run(const std::vector<std::string>& argv) = 0;
  // Starts it and leaves it running; fails only when it cannot be started.
  virtual Status spawn_detached(const std::vector<std::string>& argv) = 0;
};

}  // namespace qm::shell
