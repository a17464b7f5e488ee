#include "shell/headless/headless_platform.h"

#include <exception>
#include <future>
#include <string>

namespace qm::shell::headless {

bool HeadlessMainThread::is_main_thread() const {
  std::lock_guard lock(mutex_);
  return !loop_thread_ || *loop_thread_ == std::this_thread::get_id();
}

void HeadlessMainThread::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_all();
}

Status HeadlessMainThread::run_and_wait(std::function<void()> task) {
  if (is_main_thread()) {
    std::lock_guard inline_lock(inline_mutex_);
    task();
    return ok_status();
  }
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  post([task = std::move(task), done] {
    try {
      task();
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  try {
    finished.get();
  } catch (const std::exception& e) {
    return err(std::string("main-thread task failed: ") + e.what());
  }
  return ok_status();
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

void HeadlessMainThread::request_exit(int status) {
  {
    std::lock_guard lock(mutex_);
    if (!exit_status_) exit_status_ = status;
  }
  wake_.notify_all();
}

}  // namespace qm::shell::headless
