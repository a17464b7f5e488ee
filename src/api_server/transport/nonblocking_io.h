#pragma once

#include "api_server/transport/http_response.h"
#include "api_server/transport/socket.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace qm::api {

bool would_block(int error);

// Sends what the socket takes of the reply's head and body without waiting, from `sent` bytes
// on; the bytes sent in all, or nullopt when the peer failed.
std::optional<std::size_t> send_what_fits(const Socket& socket, const HttpReply& reply, std::size_t sent);

// Closing then resets the connection and drops what is still queued for the peer.
void reset_on_close(const Socket& socket);

// The busy answer sent as far as it fits, then the write side shut, without keeping the socket.
void refuse_at_once(Socket socket, const HttpReply& busy);

}  // namespace qm::api
