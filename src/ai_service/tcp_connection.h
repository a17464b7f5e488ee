#pragma once

#include "ai_service/server_address.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qm::ai_service {

// One blocking TCP connection; closed when destroyed.
class TcpConnection {
 public:
  // Connects within `timeout`; nullopt on refusal, unreachability or time-out.
  static std::optional<TcpConnection> connect(const SocketAddress& address,
                                              std::chrono::milliseconds timeout);

  TcpConnection(TcpConnection&& other) noexcept;
  TcpConnection& operator=(TcpConnection&&) = delete;
  TcpConnection(const TcpConnection&) = delete;
  ~TcpConnection();

  // Bounds each later read and write call; a failure is ignored.
  void set_io_timeout(std::chrono::seconds timeout);

  // Writes all bytes; the system's error text on failure.
  std::optional<std::string> write_all(std::string_view bytes);

  // Reads at most `max` bytes and appends them; 0 at the end of the stream. The system's error
  // text on failure.
  struct ReadOutcome {
    std::size_t count = 0;
    std::optional<std::string> error;
  };
  ReadOutcome read_some(std::string& into, std::size_t max);

 private:
  explicit TcpConnection(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace qm::ai_service
