#pragma once

#include "support/result.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Waits at most `timeout` for a connection to be waiting on the listener.
bool wait_for_connection(const Socket& listener, std::chrono::milliseconds timeout);

// Accepts one waiting connection without waiting; nullopt when none is waiting, an error when
// accept failed otherwise (out of descriptors, for instance).
Result<std::optional<Socket>> accept_nonblocking(const Socket& listener);

void set_read_timeout(const Socket& socket, std::chrono::milliseconds timeout);
void set_write_timeout(const Socket& socket, std::chrono::milliseconds timeout);
void set_no_delay(const Socket& socket);

// One read of at most `size` bytes. 0 means the peer closed; the error is the system's text.
Result<std::size_t> read_some(const Socket& socket, char* buffer, std::size_t size);

// Writes all bytes, never raising SIGPIPE. The error is the system's text.
Status write_all(const Socket& socket, std::string_view bytes);

// Ends our sending side, then reads and drops what the peer still sends for a short while, so
// that a client still sending its request reads our answer instead of a connection reset.
void shut_down_and_drain(const Socket& socket);

}  // namespace qm::api
