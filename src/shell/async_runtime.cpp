/*
 * Runs work off the calling thread: queued jobs on two thread pools, and long tasks on threads of
 * their own. Long tasks and pauses share one mutex, condition variable and stop flag, so shutdown
 * can wake every pause at once. The runtime's destructor joins the long tasks first, and its pools
 * drain their queues afterwards as members are destroyed.
 */
#include "shell/async_runtime.h"

#include <cstdio>
#include <system_error>
#include <utility>

namespace qm::shell {

ThreadPool::ThreadPool(std::string name, std::size_t threads) : name_(std::move(name)) {
  // With no threads, accepted jobs would never run and run_blocking would wait forever.
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

bool ThreadPool::submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void ThreadPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Reached with an empty queue only when stopping, so jobs accepted before shutdown still run
      // before the thread leaves.
      if (jobs_.empty()) return;
      // Moved out under the lock but run after it is released, so other threads can take jobs
      // meanwhile and a job may itself call submit.
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    try {
      job();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quillmere: %s job failed: %s\n", name_.c_str(), e.what());
    } catch (...) {
      std::fprintf(stderr, "quillmere: %s job failed\n", name_.c_str());
    }
  }
}

std::string job_failure_text(const std::string& what) { return "job ended without a result: " + what; }

AsyncRuntime::AsyncRuntime(std::size_t workers, std::size_t blocking)
    : blocking_("blocking", blocking), workers_("worker", workers) {}

AsyncRuntime::~AsyncRuntime() {
  std::vector<std::thread> long_tasks;
  {
    std::lock_guard lock(stop_mutex_);
    stopping_ = true;
    // Moved out so the joins happen without the lock. A task in pause_for needs that mutex to wake
    // and return, and joining while holding it would deadlock.
    long_tasks = std::move(long_tasks_);
  }
  stop_changed_.notify_all();
  for (std::thread& task : long_tasks) task.join();
}

bool AsyncRuntime::spawn(std::function<void()> task) { return workers_.submit(std::move(task)); }

bool AsyncRuntime::spawn_blocking(std::function<void()> task) { return blocking_.submit(std::move(task)); }

bool AsyncRuntime::start_long_task(std::function<void()> task) {
  std::lock_guard lock(stop_mutex_);
  if (stopping_) return false;
  try {
    long_tasks_.emplace_back([task = std::move(task)] {
      try {
        task();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmere: long task failed: %s\n", e.what());
      } catch (...) {
        std::fprintf(stderr, "quillmere: long task failed\n");
      }
    });
  } catch (const std::system_error&) {
    // The system could not start another thread; the caller gets the same false as at shutdown.
    return false;
  }
  return true;
}

bool AsyncRuntime::pause_for(std::chrono::nanoseconds span) {
  std::unique_lock lock(stop_mutex_);
  // wait_for returns the predicate's value, hence the negation. A wake_pauses does not shorten
  // this wait: the flag is still false, so it goes on for the rest of the span.
  return !stop_changed_.wait_for(lock, span, [this] { return stopping_; });
}

bool AsyncRuntime::pause_until(const std::function<bool()>& woken) {
  std::unique_lock lock(stop_mutex_);
  // woken runs with stop_mutex_ held, so it must not call wake_pauses, start_long_task or a pause,
  // which lock the same mutex.
  stop_changed_.wait(lock, [&] { return stopping_ || woken(); });
  return !stopping_;
}

void AsyncRuntime::wake_pauses() {
  // Taken and released so that a pause between reading its condition and sleeping is not missed.
  { std::lock_guard lock(stop_mutex_); }
  stop_changed_.notify_all();
}

}  // namespace qm::shell
