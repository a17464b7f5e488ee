#pragma once

#include "support/result.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace qm::api {

inline constexpr const char* kDiscoveryFileName = "api.json";
inline constexpr const char* kAppVersion = "0.1.7";

struct ApiDiscoveryFile {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  std::string token;
  std::uint32_t pid = 0;
  std::string version = kAppVersion;
};

// Pretty JSON, members in declared order, no line feed at the end.
std::string render_discovery_file(const ApiDiscoveryFile& record);

// Writes <data_dir>/api.json readable by the owner only. The text goes into a fresh temporary
// file (created exclusively, never through a link) that is then renamed over the old one, so a
// reader never sees half a file and the token is never in a file others can read.
Status write_discovery_file(const std::filesystem::path& data_dir, const ApiDiscoveryFile& record);

// Removes <data_dir>/api.json unless it names another desktop process that is still alive.
void remove_discovery_file(const std::filesystem::path& data_dir, std::uint32_t own_pid);

}  // namespace qm::api
