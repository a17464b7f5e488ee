/*
 * Wraps the epoll calls and stores each descriptor's key in the event data, so a wakeup gives back
 * the key and not the descriptor. For connections, the watched events are remembered in the
 * connection itself, which saves a system call when nothing changes.
 */
#include "api_server/transport/epoll_set.h"

namespace qm::api {

bool EpollSet::watch(int fd, std::uint64_t key, std::uint32_t events) {
  epoll_event event{};
  event.events = events;
  event.data.u64 = key;
  return ::epoll_ctl(epoll_.fd(), EPOLL_CTL_ADD, fd, &event) == 0;
}

void EpollSet::change(int fd, std::uint64_t key, std::uint32_t events) {
  epoll_event event{};
  event.events = events;
  event.data.u64 = key;
  ::epoll_ctl(epoll_.fd(), EPOLL_CTL_MOD, fd, &event);
}

void EpollSet::remove(int fd) { ::epoll_ctl(epoll_.fd(), EPOLL_CTL_DEL, fd, nullptr); }

void EpollSet::set_interest(std::uint64_t key, LoopConnection& c, std::uint32_t events) {
  if (c.watched && c.watched_events == events) return;
  epoll_event event{};
  event.events = events;
  event.data.u64 = key;
  // The record changes only on success, so after a failure the next call tries again.
  if (::epoll_ctl(epoll_.fd(), c.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.socket.fd(), &event) == 0) {
    c.watched = true;
    c.watched_events = events;
  }
}

void EpollSet::unwatch(LoopConnection& c) {
  if (c.watched) remove(c.socket.fd());
  c.watched = false;
}

int EpollSet::wait(epoll_event* events, int capacity, int timeout_ms) {
  return ::epoll_wait(epoll_.fd(), events, capacity, timeout_ms);
}

}  // namespace qm::api
