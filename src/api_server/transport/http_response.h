#pragma once

#include "api_server/transport/api_response.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::api {

std::string_view reason_phrase(std::uint16_t status);

// One reply as it goes out: the status line and fixed headers, then the body (compact UTF-8
// JSON, as ApiResponse holds it), whose bytes may be shared with other replies.
struct HttpReply {
  std::string head;
  SharedBytes body;
  std::size_t size() const { return head.size() + (body ? body->size() : 0); }
};

HttpReply render_json_response(std::uint16_t status, SharedBytes body);

}  // namespace qm::api
