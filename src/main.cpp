#include "cli/run_cli.h"
#include "desktop_loader.h"
#include "lib/mode.h"
#include "mcp_server/run_mcp_stdio.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const qm::ModeRunners runners{qm::run_mcp_stdio, qm::run_cli, qm::run_desktop_module};
  // Every mode ends the process itself with its status; nothing runs after it.
  std::exit(qm::run_mode(qm::choose_mode(args), runners));
}
