#pragma once

#include "shell/ports/process_runner.h"

namespace qm::shell {

// Child processes with posix_spawnp: argument vectors only, output read through pipes.
class PosixProcessRunner final : public ProcessRunner {
 public:
  Result<ProcessOutput> run(const std::vector<std::string>& argv) override;
  Status spawn_detached(const std::vector<std::string>& argv) override;
};

}  // namespace qm::shell
