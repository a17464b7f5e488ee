#include "api_server/transport/nonblocking_io.h"

#include "api_server/transport/connection.h"
#include "api_server/transport/http_request.h"
#include "api_server/transport/loop_connection.h"

#include <cerrno>
#include <string>
#include <sys/socket.h>

namespace qm::api {
namespace {

// Drops what a refused client has sent so far, so that closing does not reset the connection.
void discard_waiting_input(const Socket& socket) {
  char buffer[kReadPiece];
  for (int i = 0; i < kPiecesPerTurn; ++i) {
    if (::recv(socket.fd(), buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return;
  }
}

}  // namespace

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

std::optional<std::size_t> send_what_fits(const Socket& socket, std::string_view bytes, std::size_t sent) {
  while (sent < bytes.size()) {
    ssize_t n = ::send(socket.fd(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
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
  linger hard{1, 0};
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
}

void refuse_at_once(Socket socket) {
  discard_waiting_input(socket);
  const std::string reply = answer_busy();
  (void)!::send(socket.fd(), reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::shutdown(socket.fd(), SHUT_WR);
}

}  // namespace qm::api
