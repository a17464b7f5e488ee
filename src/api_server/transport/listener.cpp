/*
 * Signals a stop through an eventfd and reports the listener's closing through a condition
 * variable.
 */
#include "api_server/transport/listener.h"

#include <cerrno>
#include <sys/eventfd.h>
#include <unistd.h>

namespace qm::api {

StopSignal::StopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ < 0) open_error_ = errno;
}

StopSignal::~StopSignal() {
  if (fd_ >= 0) ::close(fd_);
}

void StopSignal::raise() {
  if (fd_ >= 0) {
    std::uint64_t one = 1;
    (void)!::write(fd_, &one, sizeof one);
  }
}

void StopSignal::report_listener_closed() {
  {
    std::lock_guard lock(mutex_);
    listener_closed_ = true;
  }
  closed_changed_.notify_all();
}

void StopSignal::wait_until_listener_closed() {
  std::unique_lock lock(mutex_);
  // The predicate makes this return at once if the close was reported before the wait began.
  closed_changed_.wait(lock, [this] { return listener_closed_; });
}

}  // namespace qm::api
