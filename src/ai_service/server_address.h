#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/socket.h>

namespace qm::ai_service {

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  const sockaddr* raw() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

// The address that "host:port" names: a numeric IPv4 or bracketed IPv6 address as it stands,
// else the first answer of the system resolver; nullopt when nothing resolves.
std::optional<SocketAddress> resolve_server_address(const std::string& host, std::uint16_t port);

// True for 127.0.0.0/8, ::1 and IPv4-mapped loopback addresses.
bool is_loopback(const SocketAddress& address);

}  // namespace qm::ai_service
