#include "api_server/transport/acceptor.h"

#include "api_server/transport/connection.h"
#include "api_server/transport/nonblocking_io.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/socket.h>
#include <utility>

namespace qm::api {
namespace {

using namespace std::chrono_literals;

constexpr int kAcceptsPerTurn = 64;
constexpr auto kAcceptPause = 25ms;

Socket open_spare_descriptor() { return Socket(::open("/dev/null", O_RDONLY | O_CLOEXEC)); }

}  // namespace

Acceptor::Acceptor(EpollSet& epoll, Socket listening)
    : epoll_(epoll),
      listening_(std::move(listening)),
      spare_(open_spare_descriptor()),
      busy_(answer_busy()) {}

void Acceptor::accept_waiting(const std::function<void(Socket)>& admit) {
  for (int i = 0; i < kAcceptsPerTurn && listening_.valid(); ++i) {
    int fd = ::accept4(listening_.fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      admit(Socket(fd));
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (would_block(errno)) return;
    if (errno == EMFILE || errno == ENFILE) {
      refuse_with_spare_descriptor();
    } else {
      pause();
    }
    return;
  }
}

void Acceptor::resume_if_due(LoopClock::time_point now) {
  if (!resumes_ || *resumes_ > now) return;
  resumes_.reset();
  if (listening_.valid()) epoll_.change(listening_.fd(), kListenerKey, EPOLLIN);
}

void Acceptor::close() {
  resumes_.reset();
  if (!listening_.valid()) return;
  epoll_.remove(listening_.fd());
  listening_.close();
}

void Acceptor::pause() {
  epoll_.change(listening_.fd(), kListenerKey, 0);
  resumes_ = LoopClock::now() + kAcceptPause;
}

void Acceptor::refuse_with_spare_descriptor() {
  if (spare_.valid()) {
    spare_.close();
    int fd = ::accept4(listening_.fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) refuse_at_once(Socket(fd), busy_);
    spare_ = open_spare_descriptor();
  }
  // Until descriptors are free again, new connections wait in the backlog.
  pause();
}

}  // namespace qm::api
