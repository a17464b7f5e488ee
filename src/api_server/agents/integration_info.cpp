/*
 * Gathers what a user needs to connect an agent to the local API: address, token, program path and
 * ready-made snippets for MCP, the command line and curl. The command reads the settings under the
 * database lock, asks the server for its status, and hands both to the builders. The builder that
 * takes a binary path does no lookups of its own, so its result depends only on its arguments.
 */
#include "api_server/agents/integration_info.h"

#include "api_server/api_server_state.h"
#include "support/json_record.h"
#include "support/utf8.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

namespace qm::api {
namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kFallbackBinary = "quillmere";

std::string mcp_config_text(const std::string& binary_path) {
  // A nested pair becomes an object member, while the single-element {"mcp"} becomes an array, so
  // args comes out as ["mcp"].
  nlohmann::json config = {{"mcpServers", {{"quillmere", {{"args", {"mcp"}}, {"command", binary_path}}}}}};
  // With the replace handler, invalid UTF-8 in the path becomes a replacement character; the
  // default handler would throw.
  return config.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

const json::Record<AiIntegrationInfo>& json_record(const AiIntegrationInfo*) {
  using I = AiIntegrationInfo;
  static const json::Record<I> record(
      "AiIntegrationInfo",
      {json::field("enabled", &I::enabled), json::field("running", &I::running),
       json::field("host", &I::host), json::field("port", &I::port), json::field("baseUrl", &I::base_url),
       json::field("token", &I::token), json::field("binaryPath", &I::binary_path),
       json::field("mcpConfigJson", &I::mcp_config_json), json::field("cliExample", &I::cli_example),
       json::field("curlExample", &I::curl_example)});
  return record;
}

std::string current_binary_path() {
  std::string buffer(4096, '\0');
  // readlink adds no terminator and cuts long paths silently. A result that fills the buffer may
  // be cut, so 4095 bytes are accepted and 4096 give the fallback name.
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return kFallbackBinary;
  buffer.resize(static_cast<std::size_t>(n));
  return utf8_lossy(buffer);
}

AiIntegrationInfo build_ai_integration_info(const Settings& settings, bool running,
                                            std::optional<std::uint16_t> bound_port) {
  return build_ai_integration_info(settings, running, bound_port, current_binary_path());
}

AiIntegrationInfo build_ai_integration_info(const Settings& settings, bool running,
                                            std::optional<std::uint16_t> bound_port,
                                            const std::string& binary_path) {
  AiIntegrationInfo info;
  info.enabled = settings.ai_api_enabled;
  info.running = running;
  info.host = kHost;
  info.port = bound_port.value_or(settings.ai_api_port);
  info.base_url = "http://" + info.host + ":" + std::to_string(info.port);
  info.token = settings.ai_api_token;
  info.binary_path = binary_path;
  info.mcp_config_json = mcp_config_text(binary_path);
  // The quotes keep a path with spaces together as one shell word.
  const std::string quoted = "\"" + binary_path + "\"";
  info.cli_example = quoted + " cli summary\n" + quoted + " cli add \"完成周报\" --priority P1 --est 30";
  info.curl_example =
      "curl -H \"Authorization: Bearer " + info.token + "\" " + info.base_url + "/api/v1/summary";
  return info;
}

Result<AiIntegrationInfo> get_ai_integration_info(const SharedDb& db, const ApiServerState& api) {
  Settings settings;
  {
    auto guard = db->lock();
    if (!guard) return std::move(guard).take_error();
    auto ensured = (*guard)->ensure_ai_api_token();
    if (!ensured) return std::move(ensured).take_error();
    // Moved out of the guarded block because ApiServerState asks its callers to hold no database
    // lock during status.
    settings = std::move(ensured.value());
  }
  ApiStatus status = api.status();
  return build_ai_integration_info(settings, status.running, status.port);
}

}  // namespace qm::api
