/*
 * Plays the server side of one HTTP exchange on a background thread, so that a test can run a
 * client against it in the same process. The thread fills request_ while the test waits for its
 * client, and request() joins the thread before handing the text over. That join is what orders
 * the two threads; there is no lock.
 */
#pragma once

#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace qm::testing_support {

// A loopback server that accepts one connection, reads one request (head and the body its
// Content-Length announces), answers with canned bytes and closes.
class FakeHttpServer {
 public:
  // Listening starts before the thread does, so a client can connect as soon as the constructor
  // returns: until accept runs, the connection waits in the backlog. The zeroed address asks for
  // port 0, and getsockname reads back the port the system chose.
  explicit FakeHttpServer(std::string response) : response_(std::move(response)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 4);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve_one(); });
  }
  ~FakeHttpServer() {
    // Wakes a thread still blocked in accept; without it join would hang when no client came.
    // close follows the join, so the descriptor is not freed while the thread uses it.
    shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  // The request as received; valid once the client's request has returned.
  const std::string& request() {
    // Blocks until a connection has been served. A later call finds nothing to join and returns at
    // once.
    if (thread_.joinable()) thread_.join();
    return request_;
  }

 private:
  void serve_one() {
    const int conn = accept(fd_, nullptr, nullptr);
    if (conn < 0) return;
    char buf[4096];
    std::size_t wanted = std::string::npos;
    while (request_.size() < wanted) {
      const ssize_t n = recv(conn, buf, sizeof buf, 0);
      if (n <= 0) break;
      request_.append(buf, static_cast<std::size_t>(n));
      const auto end = request_.find("\r\n\r\n");
      if (end != std::string::npos && wanted == std::string::npos) {
        // Set once, when the blank line has arrived. With that line at offset 150 and 45 bytes
        // announced, reading goes on to 150 + 4 + 45 = 199 bytes. The body is cut off before the
        // search, so text in it cannot pass for a header.
        wanted = end + 4 + announced_length(request_.substr(0, end));
      }
    }
    std::string_view rest = response_;
    while (!rest.empty()) {
      const ssize_t n = send(conn, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    close(conn);
  }

  static std::size_t announced_length(const std::string& head) {
    const auto at = head.find("Content-Length: ");
    if (at == std::string::npos) return 0;
    // 16 is the length of "Content-Length: "; stoul stops at the line end after the digits.
    return std::stoul(head.substr(at + 16));
  }

  std::string response_;
  std::string request_;
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace qm::testing_support
