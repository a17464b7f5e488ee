#include "api_server/transport/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace qm::api {

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.release();
  }
  return *this;
}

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

timeval to_timeval(std::chrono::milliseconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  return tv;
}

}  // namespace

Result<Socket> bind_loopback_listener(std::uint16_t port) {
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.valid()) return err(system_error_text(errno));
  int on = 1;
  if (::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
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
  flags = nonblocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  if (::fcntl(socket.fd(), F_SETFL, flags) != 0) return err(system_error_text(errno));
  return ok_status();
}

bool wait_for_connection(const Socket& listener, std::chrono::milliseconds timeout) {
  pollfd entry{listener.fd(), POLLIN, 0};
  return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

Result<std::optional<Socket>> accept_nonblocking(const Socket& listener) {
  int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd >= 0) return std::optional<Socket>(Socket(fd));
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) {
    return std::optional<Socket>();
  }
  return err(system_error_text(errno));
}

void set_read_timeout(const Socket& socket, std::chrono::milliseconds timeout) {
  timeval tv = to_timeval(timeout);
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

void set_write_timeout(const Socket& socket, std::chrono::milliseconds timeout) {
  timeval tv = to_timeval(timeout);
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

void set_no_delay(const Socket& socket) {
  int on = 1;
  ::setsockopt(socket.fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

Result<std::size_t> read_some(const Socket& socket, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::recv(socket.fd(), buffer, size, 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    return err(system_error_text(errno));
  }
}

Status write_all(const Socket& socket, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return err(system_error_text(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ok_status();
}

void shut_down_and_drain(const Socket& socket) {
  constexpr auto kDrainTime = std::chrono::seconds(2);
  constexpr std::size_t kDrainBytes = 16u << 20;
  ::shutdown(socket.fd(), SHUT_WR);
  set_read_timeout(socket, std::chrono::milliseconds(250));
  const auto deadline = std::chrono::steady_clock::now() + kDrainTime;
  char buffer[16384];
  std::size_t drained = 0;
  while (drained < kDrainBytes && std::chrono::steady_clock::now() < deadline) {
    ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    drained += static_cast<std::size_t>(n);
  }
}

}  // namespace qm::api
