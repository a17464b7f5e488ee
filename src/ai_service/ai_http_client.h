#pragma once

#include "ai_service/ai_client_error.h"
#include "support/data_dir.h"
#include "support/json_text.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm::ai_service {

// The client of the desktop application's local API. It finds the server through api.json
// in the data folder, read again for every request, and makes one HTTP/1.1 exchange per
// request on a fresh connection. It never retries.
class AiHttpClient {
 public:
  explicit AiHttpClient(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

  // The data folder from QUILLMERE_DATA_DIR or the home folder; PROTOCOL_ERROR without either.
  static ClientResult<AiHttpClient> from_env(const EnvLookup& env);

  // `path` begins with "/api/v1" and is already percent-encoded. Gives the envelope's data
  // (or the whole answer when it is not an ok envelope) or the client's error.
  ClientResult<nlohmann::json> request(std::string_view method, std::string_view path,
                                       const std::optional<nlohmann::json>& body) const;
  // The same, the data as the text the server sent (checked to be JSON), for a caller that only
  // passes it on.
  ClientResult<json::Text> request_text(std::string_view method, std::string_view path,
                                        const std::optional<nlohmann::json>& body) const;

  const std::filesystem::path& data_dir() const { return data_dir_; }

 private:
  struct Answer {
    std::uint16_t status = 0;
    std::string body;
  };
  ClientResult<Answer> exchange(std::string_view method, std::string_view path,
                                const std::optional<nlohmann::json>& body) const;

  std::filesystem::path data_dir_;
};

}  // namespace qm::ai_service
