#pragma once

#include "api_server/transport/loop_connection.h"
#include "api_server/transport/socket.h"

#include <cstdint>
#include <sys/epoll.h>
#include <utility>

namespace qm::api {

// Keys of the loop's own descriptors; connections take the keys from kFirstConnectionKey on.
inline constexpr std::uint64_t kListenerKey = 0;
inline constexpr std::uint64_t kStopKey = 1;
inline constexpr std::uint64_t kFinishedKey = 2;
inline constexpr std::uint64_t kFirstConnectionKey = 3;

// The descriptors the loop waits on, each under its key.
class EpollSet {
 public:
  explicit EpollSet(Socket epoll) : epoll_(std::move(epoll)) {}
  bool valid() const { return epoll_.valid(); }

  bool watch(int fd, std::uint64_t key, std::uint32_t events);
  void change(int fd, std::uint64_t key, std::uint32_t events);
  void remove(int fd);
  // A connection's interest, changed only when it differs from what is watched.
  void set_interest(std::uint64_t key, LoopConnection& c, std::uint32_t events);
  void unwatch(LoopConnection& c);

  int wait(epoll_event* events, int capacity, int timeout_ms);

 private:
  Socket epoll_;
};

}  // namespace qm::api
