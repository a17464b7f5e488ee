/*
 * Turns a host and port into a socket address that connect can take, and tells whether such an
 * address is on the local machine. Literals are tried first, so the system resolver, whose lookup
 * can block, sees just what is no literal. Each path fills the same family-neutral storage, and
 * the loopback test reads the family back to know the layout.
 */
#include "ai_service/server_address.h"

#include <arpa/inet.h>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>

namespace qm::ai_service {
namespace {

// The length is that of the concrete address type, not of the larger storage, because the system
// checks it against the family.
template <class Raw>
SocketAddress copied(const Raw& raw) {
  SocketAddress out;
  std::memcpy(&out.storage, &raw, sizeof raw);
  out.length = sizeof raw;
  return out;
}

std::optional<SocketAddress> numeric_ipv4(const std::string& host, std::uint16_t port) {
  sockaddr_in v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) != 1) return std::nullopt;
  v4.sin_family = AF_INET;
  v4.sin_port = htons(port);
  return copied(v4);
}

std::optional<SocketAddress> numeric_bracketed_ipv6(const std::string& host, std::uint16_t port) {
  if (host.size() < 2 || host.front() != '[' || host.back() != ']') return std::nullopt;
  // inet_pton knows no brackets: "[::1]" is parsed as "::1", while a bare "::1" goes on to the
  // resolver.
  const std::string inner = host.substr(1, host.size() - 2);
  sockaddr_in6 v6{};
  if (inet_pton(AF_INET6, inner.c_str(), &v6.sin6_addr) != 1) return std::nullopt;
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(port);
  return copied(v6);
}

std::optional<SocketAddress> resolved(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  // The family stays unspecified, so the first answer may be IPv4 or IPv6.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  // Frees the whole list on each return below; the address is copied out before that.
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, &freeaddrinfo);
  if (found->ai_addrlen > sizeof(sockaddr_storage)) return std::nullopt;
  SocketAddress out;
  std::memcpy(&out.storage, found->ai_addr, found->ai_addrlen);
  out.length = found->ai_addrlen;
  return out;
}

}  // namespace

std::optional<SocketAddress> resolve_server_address(const std::string& host, std::uint16_t port) {
  if (auto v4 = numeric_ipv4(host, port)) return v4;
  if (auto v6 = numeric_bracketed_ipv6(host, port)) return v6;
  return resolved(host, port);
}

bool is_loopback(const SocketAddress& address) {
  if (address.storage.ss_family == AF_INET) {
    sockaddr_in v4{};
    std::memcpy(&v4, &address.storage, sizeof v4);
    return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
  }
  if (address.storage.ss_family == AF_INET6) {
    sockaddr_in6 v6{};
    std::memcpy(&v6, &address.storage, sizeof v6);
    if (IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr) && v6.sin6_addr.s6_addr[12] == 127;
  }
  return false;
}

}  // namespace qm::ai_service
