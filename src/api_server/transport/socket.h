#pragma once

#include "support/result.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qm::api {

// Owns one socket descriptor; closes it when destroyed.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(other.release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { close(); }

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();
  void close();

 private:
  int fd_ = -1;
};

// The text the system gives for an errno value.
std::string system_error_text(int errnum);

// Binds a TCP listener on 127.0.0.1:port (0 = any free port) with address reuse and a backlog
// of 128. The error is the system's text.
Result<Socket> bind_loopback_listener(std::uint16_t port);

// The local port a bound socket holds.
Result<std::uint16_t> local_port(const Socket& socket);

Status set_nonblocking(const Socket& socket, bool nonblocking);

void set_no_delay(const Socket& socket);

// Raises this process's soft limit on open descriptors towards `wanted`, never above the hard
// limit and never lowering it, so that the server's own caps bound its connections.
void allow_open_descriptors(std::size_t wanted);

}  // namespace qm::api
