#include "cli/run_cli.h"

#include <cstdio>

namespace qm {

int run_cli(const std::vector<std::string>&) {
  std::fputs("quillmere cli: the command-line client is not built yet\n", stderr);
  return 1;
}

}  // namespace qm
