#pragma once

#include "ai_service/ai_http_client.h"

#include <ostream>

namespace qm::mcp_server {

// Serves MCP lines from `in_fd`, replies to `out_fd`, diagnostics to `diagnostics`. Returns 0
// at the end of input and 1 after an input or output failure.
int serve_mcp(int in_fd, int out_fd, std::ostream& diagnostics, const ai_service::AiHttpClient& client);

}  // namespace qm::mcp_server
