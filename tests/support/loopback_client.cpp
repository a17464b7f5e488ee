#include "tests/support/loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace qm::api::testing {

int connect_loopback(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket");
  // Each recv waits at most ten seconds; if the server stays silent that long, read_until_close
  // returns what has arrived so far.
  timeval tv{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("connect");
  }
  return fd;
}

void send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
}

std::string read_until_close(int fd) {
  std::string reply;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return reply;
}

RawReply parse_reply(const std::string& reply) {
  RawReply result;
  std::size_t blank = reply.find("\r\n\r\n");
  result.head = reply.substr(0, blank);
  if (blank != std::string::npos) result.body = reply.substr(blank + 4);
  // In "HTTP/1.1 200 OK" the code is the three characters from index 9. A reply of 12 bytes or
  // fewer leaves status at its default.
  if (reply.size() > 12) result.status = std::stoi(reply.substr(9, 3));
  return result;
}

RawReply send_raw(std::uint16_t port, const std::string& request) {
  int fd = connect_loopback(port);
  send_all(fd, request);
  return parse_reply(read_until_close(fd));
}

std::string http_request(const std::string& method, const std::string& target, const std::string& token,
                         const std::string& body) {
  std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!token.empty()) request += "Authorization: Bearer " + token + "\r\n";
  request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  return request;
}

// The condition is asked before the clock is checked, so it runs at least once even with a limit
// of zero.
bool eventually(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace qm::api::testing
