#pragma once

#include <string>
#include <vector>

namespace qm {

// Runs one command-line client command (the words after "cli"); returns 0 or 1.
int run_cli(const std::vector<std::string>& words);

}  // namespace qm
