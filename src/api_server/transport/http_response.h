#pragma once

#include "api_server/transport/api_response.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::api {

std::string_view reason_phrase(std::uint16_t status);

// The whole reply: status line, fixed headers and the body as compact UTF-8 JSON.
std::string render_json_response(std::uint16_t status, const Json& body);

}  // namespace qm::api
