#pragma once

#include <string>
#include <vector>

namespace qm {

enum class Mode { Desktop, Mcp, Cli };

struct ModeChoice {
  Mode mode = Mode::Desktop;
  std::vector<std::string> client_words;  // the words handed to run_cli
};

// Picks the mode from the process arguments (element 0 is the program path).
// Comparisons are byte-exact: "MCP" or " cli" start the desktop application.
ModeChoice choose_mode(const std::vector<std::string>& args);

}  // namespace qm
