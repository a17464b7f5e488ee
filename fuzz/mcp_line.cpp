// One MCP input line as the stdio loop hands it over, tool calls included. No application is
// running (the data folder has no api.json), so a call gets as far as its arguments allow and
// then the client's error. Every reply must be one line of JSON.
#include "fuzz_check.h"
#include "mcp_server/jsonrpc.h"
#include "support/unicode_trim.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const qm::ai_service::AiHttpClient client("/nonexistent/quillmere-fuzz");
  const std::string_view line = qm::trim_unicode(fuzz_text(data, size));
  if (line.empty() || line.find('\n') != std::string_view::npos) return 0;
  const auto reply = qm::mcp_server::handle_line(line, client);
  if (!reply) return 0;
  fuzz_check(reply->find('\n') == std::string::npos, "a reply is one line");
  fuzz_check(nlohmann::json::accept(*reply), "a reply is JSON");
  return 0;
}
