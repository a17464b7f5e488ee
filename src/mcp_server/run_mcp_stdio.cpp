#include "mcp_server/run_mcp_stdio.h"

#include <cstdio>

namespace qm {

int run_mcp_stdio() {
  std::fputs("[quillmere-mcp] the MCP server is not built yet\n", stderr);
  return 1;
}

}  // namespace qm
