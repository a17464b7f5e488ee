#include "api_server/transport/listener.h"

#include <chrono>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace qm::api {
namespace {

constexpr std::chrono::milliseconds kIdleWait{25};
constexpr std::size_t kConnectionStackBytes = 2u << 20;

struct ConnectionJob {
  Socket connection;
  ConnectionCount live;
  std::shared_ptr<const ConnectionContext> context;
};

void* connection_thread_main(void* raw) {
  std::unique_ptr<ConnectionJob> job(static_cast<ConnectionJob*>(raw));
  try {
    handle_connection(std::move(job->connection), *job->context);
  } catch (...) {
    // One bad connection ends its own thread only; the connection closes without a reply.
  }
  job->live->fetch_sub(1);
  return nullptr;
}

// Sleeps until a connection waits or the stop is raised; without an eventfd, looks at the flag
// every interval.
void wait_for_connection_or_stop(const Socket& listener, const StopSignal& stop) {
  pollfd entries[2] = {{listener.fd(), POLLIN, 0}, {stop.fd(), POLLIN, 0}};
  (void)::poll(entries, 2, stop.fd() >= 0 ? -1 : static_cast<int>(kIdleWait.count()));
}

}  // namespace

StopSignal::StopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopSignal::~StopSignal() {
  if (fd_ >= 0) ::close(fd_);
}

void StopSignal::raise() {
  raised_.store(true);
  if (fd_ >= 0) {
    std::uint64_t one = 1;
    (void)!::write(fd_, &one, sizeof one);
  }
}

bool start_connection_thread(Socket connection, ConnectionCount live,
                             std::shared_ptr<const ConnectionContext> context) {
  if (live->fetch_add(1) >= kMaxLiveConnections) {
    live->fetch_sub(1);
    return false;
  }
  auto job = std::make_unique<ConnectionJob>(ConnectionJob{std::move(connection), live, std::move(context)});
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attributes, kConnectionStackBytes);
  pthread_t thread;
  int started = pthread_create(&thread, &attributes, connection_thread_main, job.get());
  pthread_attr_destroy(&attributes);
  if (started != 0) {
    live->fetch_sub(1);
    return false;  // the job, and with it the connection, is dropped here
  }
  job.release();  // the thread owns it now
  return true;
}

void run_listener(Socket listener, ShutdownFlag shutdown, ConnectionCount live,
                  std::shared_ptr<const ConnectionContext> context) {
  while (!shutdown->raised()) {
    try {
      auto accepted = accept_nonblocking(listener);
      if (!accepted) {
        std::this_thread::sleep_for(kIdleWait);
        continue;
      }
      if (!accepted->has_value()) {
        wait_for_connection_or_stop(listener, *shutdown);
        continue;
      }
      start_connection_thread(std::move(**accepted), live, context);
    } catch (...) {
      // Keep serving: a failure with one connection must not end the listener.
      std::this_thread::sleep_for(kIdleWait);
    }
  }
}

}  // namespace qm::api
