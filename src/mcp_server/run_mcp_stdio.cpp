#include "mcp_server/run_mcp_stdio.h"

#include "mcp_server/stdio_loop.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace qm {

int run_mcp_stdio() {
  // A client that closes its end early must get the write error and status 1, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  auto client = ai_service::AiHttpClient::from_env(process_env());
  if (!client.ok()) {
    std::cerr << "[quillmere-mcp] warning resolving data dir: " << format_coded_error(client.error())
              << std::endl;
    return mcp_server::serve_mcp(STDIN_FILENO, STDOUT_FILENO, std::cerr, ai_service::AiHttpClient(""));
  }
  return mcp_server::serve_mcp(STDIN_FILENO, STDOUT_FILENO, std::cerr, client.value());
}

}  // namespace qm
