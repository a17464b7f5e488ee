#include "cli/run_cli.h"
#include "lib/mode.h"
#include "lib/run.h"
#include "mcp_server/run_mcp_stdio.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  const qm::ModeChoice choice = qm::choose_mode(args);
  switch (choice.mode) {
    case qm::Mode::Mcp:
      std::exit(qm::run_mcp_stdio());
    case qm::Mode::Cli:
      std::exit(qm::run_cli(choice.client_words));
    case qm::Mode::Desktop:
      break;
  }
  return qm::run();
}
