#pragma once

#include "api_server/transport/api_response.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::api {

std::string_view reason_phrase(std::uint16_t status);

// The whole reply: status line, fixed headers and the body (compact UTF-8 JSON, as ApiResponse
// holds it).
std::string render_json_response(std::uint16_t status, std::string_view body);

}  // namespace qm::api
