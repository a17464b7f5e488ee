#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace qm::api::testing {

struct RawReply {
  int status = 0;
  std::string head;
  std::string body;
  nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// Sends `request` as it stands to 127.0.0.1:port and reads until the server closes.
RawReply send_raw(std::uint16_t port, const std::string& request);

// A well-formed request with a bearer token and a Content-Length body.
std::string http_request(const std::string& method, const std::string& target,
                         const std::string& token, const std::string& body = "");

}  // namespace qm::api::testing
