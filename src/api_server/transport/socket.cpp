/*
 * Wraps the POSIX socket calls around an owning descriptor type: it makes loopback listeners and
 * sets descriptor flags, socket options and the process's descriptor limit. Calls that return a
 * Result or Status report failure as the text for errno, while set_no_delay and
 * allow_open_descriptors are best effort and ignore errors.
 */
#include "api_server/transport/socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::api {

Socket& Socket::operator=(Socket&& other) noexcept {
  // Without this test a self-move would close the descriptor it is about to take over.
  if (this != &other) {
    close();
    fd_ = other.release();
  }
  return *this;
}

// Gives up ownership: the destructor then closes nothing, and the caller must close the returned
// descriptor.
int Socket::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void Socket::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

std::string system_error_text(int errnum) {
  char buffer[256];
  // GNU strerror_r returns the text, possibly not in `buffer`.
  const char* text = strerror_r(errnum, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(errnum) + ")";
}

namespace {

sockaddr_in loopback_address(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

Result<Socket> bind_loopback_listener(std::uint16_t port) {
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.valid()) return err(system_error_text(errno));
  int on = 1;
  if (::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    // The text is built before `socket` is destroyed, so closing the descriptor cannot change
    // errno first.
    return err(system_error_text(errno));
  }
  sockaddr_in address = loopback_address(port);
  if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return err(system_error_text(errno));
  }
  if (::listen(socket.fd(), 128) != 0) return err(system_error_text(errno));
  return socket;
}

Result<std::uint16_t> local_port(const Socket& socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return err(system_error_text(errno));
  }
  return static_cast<std::uint16_t>(ntohs(address.sin_port));
}

Status set_nonblocking(const Socket& socket, bool nonblocking) {
  int flags = ::fcntl(socket.fd(), F_GETFL, 0);
  if (flags < 0) return err(system_error_text(errno));
  // Changes one bit and writes the other status flags back as they were read.
  flags = nonblocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  if (::fcntl(socket.fd(), F_SETFL, flags) != 0) return err(system_error_text(errno));
  return ok_status();
}

void set_no_delay(const Socket& socket) {
  int on = 1;
  ::setsockopt(socket.fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void allow_open_descriptors(std::size_t wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
  // With a hard limit of 4096, a wish for 10000 raises the soft limit to 4096.
  limit.rlim_cur = std::min<rlim_t>(static_cast<rlim_t>(wanted), limit.rlim_max);
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace qm::api
