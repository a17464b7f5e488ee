#pragma once

#include "api_server/transport/listener.h"
#include "api_server/transport/socket.h"

#include <atomic>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace qm::bench {

// A server that answers every connection with fixed bytes after reading one request head:
// the floor any HTTP server on loopback with one connection per request can reach.
class BareServer {
 public:
  explicit BareServer(std::string reply) : reply_(std::move(reply)) {
    auto bound = api::bind_loopback_listener(0);
    listener_ = std::move(bound.value());
    port_ = *api::local_port(listener_);
    thread_ = std::thread([this] { serve(); });
  }
  ~BareServer() {
    stop_ = true;
    ::shutdown(listener_.fd(), SHUT_RDWR);
    thread_.join();
  }
  std::uint16_t port() const { return port_; }

 private:
  void serve() {
    while (!stop_) {
      int fd = ::accept(listener_.fd(), nullptr, nullptr);
      if (fd < 0) continue;
      std::thread([this, fd] {
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
          ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
          if (n <= 0) break;
          head.append(buffer, static_cast<std::size_t>(n));
        }
        (void)::send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        ::close(fd);
      }).detach();
    }
  }
  std::string reply_;
  api::Socket listener_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qm::bench
