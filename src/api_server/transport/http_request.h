#pragma once

#include "api_server/transport/socket.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace qm::api {

struct HttpRequest {
  std::string method;                          // ASCII upper case
  std::string target;                          // path and query, still percent-encoded
  std::map<std::string, std::string> headers;  // lower-case names, trimmed values; last one wins
  std::string body;
};

struct HttpReadFailure {
  std::uint16_t status = 400;
  std::string message;
  // The peer may still be sending request bytes we did not read.
  bool unread_input = false;
};

inline constexpr std::size_t kMaxHeaderBytes = 65536;
inline constexpr std::size_t kMaxBodyBytes = 4194304;

struct HttpReadLimits {
  // Bounds every single read.
  std::chrono::milliseconds read_timeout{5000};
  // Bounds the whole request, so a trickling client cannot hold its thread for ever.
  std::chrono::milliseconds request_deadline{20000};
};

using HttpReadResult = std::variant<HttpRequest, HttpReadFailure>;

HttpReadResult read_http_request(const Socket& connection, const HttpReadLimits& limits = {});

// Parses a complete header block (everything before the blank line).
std::variant<HttpRequest, HttpReadFailure> parse_header_block(const std::string& block);

}  // namespace qm::api
