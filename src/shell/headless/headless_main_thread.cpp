/*
 * Queues closures and runs them one at a time, either in run_loop() or by drain() on the calling
 * thread. mutex_ guards the queue, the loop's thread id and the exit status, and is released
 * before a closure runs, so closures may post more work. While no loop runs, inline_mutex_
 * serialises the closures instead.
 */
#include "shell/headless/headless_platform.h"
#include "shell/post_and_wait.h"

#include <exception>
#include <future>
#include <string>

namespace qm::shell::headless {

bool HeadlessMainThread::is_main_thread() const {
  std::lock_guard lock(mutex_);
  return !loop_thread_ || *loop_thread_ == std::this_thread::get_id();
}

// Both wake the loop while they hold the lock: once the loop has seen the change it may return,
// and its owner destroy this object, before a notification sent after the unlock is done.
void HeadlessMainThread::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
  wake_.notify_all();
}

// The inline lock is recursive because a closure may call run_and_wait() again on the same thread.
// The predicate tells the waiting side that the loop has ended.
Status HeadlessMainThread::run_and_wait(std::function<void()> task) {
  if (is_main_thread()) {
    std::lock_guard inline_lock(inline_mutex_);
    task();
    return ok_status();
  }
  return post_and_wait(*this, std::move(task), [this] {
    std::lock_guard lock(mutex_);
    return !loop_thread_.has_value();
  });
}

std::size_t HeadlessMainThread::drain() {
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return ran;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    std::lock_guard inline_lock(inline_mutex_);
    task();
    ++ran;
  }
}

// The old status is cleared before on_ready, so an exit requested there counts.
int HeadlessMainThread::run_loop(const std::function<void()>& on_ready) {
  {
    std::lock_guard lock(mutex_);
    loop_thread_ = std::this_thread::get_id();
    exit_status_.reset();
  }
  if (on_ready) on_ready();
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return exit_status_.has_value() || !queue_.empty(); });
      // Queued closures run before an exit takes effect. The thread id is cleared under the same
      // lock that found the queue empty.
      if (queue_.empty()) {
        loop_thread_.reset();
        return *exit_status_;
      }
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

// The first status wins: 3 followed by 0 returns 3.
void HeadlessMainThread::request_exit(int status) {
  std::lock_guard lock(mutex_);
  if (!exit_status_) exit_status_ = status;
  wake_.notify_all();
}

}  // namespace qm::shell::headless
