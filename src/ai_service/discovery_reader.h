#pragma once

#include "support/json_record_fwd.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm::ai_service {

// The discovery record api.json as the clients demand it.
struct ApiDiscoveryFile {
  std::string host;
  std::uint16_t port = 0;
  std::string token;
  std::uint32_t pid = 0;
  std::string version;
};

const json::Record<ApiDiscoveryFile>& json_record(const ApiDiscoveryFile*);

// Reads the record from its JSON text with the strict reader: every key with its exact type,
// no key twice, nothing but white space after the object, no control character in the token.
// nullopt for any fault; the caller reports them all alike.
std::optional<ApiDiscoveryFile> parse_discovery_record(std::string_view text);

// Reads <data_dir>/api.json whole; nullopt when it is missing, unreadable or not a valid record.
std::optional<ApiDiscoveryFile> read_discovery_file(const std::filesystem::path& data_dir);

}  // namespace qm::ai_service
