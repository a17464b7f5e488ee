#pragma once

#include "api_server/transport/api_response.h"
#include "api_server/transport/socket.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::api {

std::string_view reason_phrase(std::uint16_t status);

// The whole reply: status line, fixed headers and the body as compact UTF-8 JSON.
std::string render_json_response(std::uint16_t status, const Json& body);

// Writes the reply; failures of the peer are ignored.
void write_json_response(const Socket& connection, std::uint16_t status, const Json& body);

}  // namespace qm::api
