#pragma once

#include <functional>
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

// What each mode runs; each returns the process exit status.
struct ModeRunners {
  std::function<int()> mcp;
  std::function<int(const std::vector<std::string>&)> cli;
  std::function<int()> desktop;
};

// Runs the chosen mode and gives its exit status unchanged.
int run_mode(const ModeChoice& choice, const ModeRunners& runners);

}  // namespace qm
