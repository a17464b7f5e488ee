#pragma once

#include "api_server/shared_handles.h"
#include "db/settings.h"
#include "support/json_record_fwd.h"
#include "support/result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qm::api {

class ApiServerState;

// What the settings screen shows for connecting an agent.
struct AiIntegrationInfo {
  bool enabled = false;
  bool running = false;
  std::string host;
  std::uint16_t port = 0;
  std::string base_url;
  std::string token;
  std::string binary_path;
  std::string mcp_config_json;
  std::string cli_example;
  std::string curl_example;
};

const json::Record<AiIntegrationInfo>& json_record(const AiIntegrationInfo*);

// The path of the running executable as text, or "quillmere" when the system cannot tell.
std::string current_binary_path();

AiIntegrationInfo build_ai_integration_info(const Settings& settings, bool running,
                                            std::optional<std::uint16_t> bound_port);
AiIntegrationInfo build_ai_integration_info(const Settings& settings, bool running,
                                            std::optional<std::uint16_t> bound_port,
                                            const std::string& binary_path);

// The bridge command: the settings (a blank token is created first) under the database lock,
// then the server's status with the lock released. Never restarts the server.
Result<AiIntegrationInfo> get_ai_integration_info(const SharedDb& db, const ApiServerState& api);

}  // namespace qm::api
