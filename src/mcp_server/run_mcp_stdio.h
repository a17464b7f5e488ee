#pragma once

namespace qm {

// Serves MCP on standard input and output until input ends; 0 at end of input, 1 after an I/O error.
int run_mcp_stdio();

}  // namespace qm
