/*
 * Sends a reply until it is complete or the socket would block, and returns the new offset, from
 * which a later call can go on. Also refuses a connection in one go, and can make a socket reset
 * when it closes.
 */
#include "api_server/transport/nonblocking_io.h"

#include "api_server/transport/connection.h"
#include "api_server/transport/http_request.h"
#include "api_server/transport/loop_connection.h"

#include <cerrno>
#include <string>
#include <sys/socket.h>
#include <sys/uio.h>

namespace qm::api {
namespace {

// Drops what a refused client has sent so far, so that closing does not reset the connection.
void discard_waiting_input(const Socket& socket) {
  char buffer[kReadPiece];
  for (int i = 0; i < kPiecesPerTurn; ++i) {
    // Nothing waiting, the peer's close and an error all end the loop; at most 16 pieces of 4096
    // bytes are dropped.
    if (::recv(socket.fd(), buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return;
  }
}

}  // namespace

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

std::optional<std::size_t> send_what_fits(const Socket& socket, const HttpReply& reply, std::size_t sent) {
  const std::string_view head = reply.head;
  const std::string_view body = reply.body ? std::string_view(*reply.body) : std::string_view();
  while (sent < head.size() + body.size()) {
    // The head and the shared body go out as one stream, without being joined in memory.
    iovec pieces[2];
    int count = 0;
    if (sent < head.size()) {
      pieces[count++] = iovec{const_cast<char*>(head.data() + sent), head.size() - sent};
      pieces[count++] = iovec{const_cast<char*>(body.data()), body.size()};
    } else {
      // With a head of 100 bytes and 130 sent, the body goes on at its byte 30.
      const std::size_t from = sent - head.size();
      pieces[count++] = iovec{const_cast<char*>(body.data() + from), body.size() - from};
    }
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = static_cast<std::size_t>(count);
    // MSG_NOSIGNAL makes a write to a closed connection fail with EPIPE instead of raising
    // SIGPIPE, which by default ends the process.
    ssize_t n = ::sendmsg(socket.fd(), &message, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (would_block(errno)) break;
      return std::nullopt;
    }
    sent += static_cast<std::size_t>(n);
  }
  return sent;
}

void reset_on_close(const Socket& socket) {
  // Linger switched on with zero seconds makes close drop unsent data and reset the connection.
  linger hard{1, 0};
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
}

void refuse_at_once(Socket socket, const HttpReply& busy) {
  discard_waiting_input(socket);
  (void)send_what_fits(socket, busy, 0);
  ::shutdown(socket.fd(), SHUT_WR);
}

}  // namespace qm::api
