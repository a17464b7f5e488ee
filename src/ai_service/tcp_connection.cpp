/*
 * Opens a TCP connection under a time limit, then moves bytes over it with plain blocking calls.
 * The socket is non-blocking just while it connects, since a blocking connect would wait as long
 * as the system likes. Callers set the I/O timeout before the first transfer; without it a silent
 * peer can hold a read for ever. Failed transfers come back as the system's error text, a failed
 * connect as an empty result.
 */
#include "ai_service/tcp_connection.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace qm::ai_service {
namespace {

std::string system_error_text(int code) {
  return std::strerror(code) + std::string(" (os error ") + std::to_string(code) + ")";
}

bool set_blocking(int fd, bool blocking) {
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  return fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

bool wait_connected(int fd, std::chrono::milliseconds timeout) {
  pollfd entry{fd, POLLOUT, 0};
  int ready = 0;
  do {
    ready = poll(&entry, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  // The socket also turns writable when the connection attempt fails, so SO_ERROR has to tell
  // success from refusal.
  if (ready <= 0) return false;
  int error = 0;
  socklen_t len = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

}  // namespace

std::optional<TcpConnection> TcpConnection::connect(const SocketAddress& address,
                                                    std::chrono::milliseconds timeout) {
  const int fd = socket(address.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  // From here the object owns the descriptor, so each early return below closes it.
  TcpConnection connection(fd);
  if (!set_blocking(fd, false)) return std::nullopt;
  if (::connect(fd, address.raw(), address.length) != 0) {
    if (errno != EINPROGRESS || !wait_connected(fd, timeout)) return std::nullopt;
  }
  if (!set_blocking(fd, true)) return std::nullopt;
  return connection;
}

// The source is left with -1, which its destructor skips, so the descriptor is closed once.
TcpConnection::TcpConnection(TcpConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

TcpConnection::~TcpConnection() {
  if (fd_ >= 0) close(fd_);
}

// An expired limit shows up as an error text from write_all or read_some; 0 seconds means no
// limit.
void TcpConnection::set_io_timeout(std::chrono::seconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count());
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// On an error some of the bytes may already have been sent, so repeating the call could send them
// twice.
std::optional<std::string> TcpConnection::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL: a peer that has gone away is an error to report, not a reason to die.
    const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return system_error_text(errno);
    }
    // send may take just a part: if 4 of 10 bytes went out, the loop goes on with the other 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

TcpConnection::ReadOutcome TcpConnection::read_some(std::string& into, std::size_t max) {
  const std::size_t old_size = into.size();
  // recv writes straight into the string's new tail, which is then cut to what came: 100 old
  // bytes, max 4096 and 20 received leave 120.
  into.resize(old_size + max);
  ssize_t n = 0;
  do {
    n = recv(fd_, into.data() + old_size, max, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    // Saved first, because later calls may change errno.
    const int code = errno;
    into.resize(old_size);
    return {0, system_error_text(code)};
  }
  into.resize(old_size + static_cast<std::size_t>(n));
  return {static_cast<std::size_t>(n), std::nullopt};
}

}  // namespace qm::ai_service
