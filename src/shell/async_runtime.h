#pragma once

#include "support/result.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace qm::shell {

// A fixed set of threads running queued jobs in order of arrival. A job that throws is caught
// at the thread's top; the thread goes on with the next job.
class ThreadPool {
 public:
  ThreadPool(std::string name, std::size_t threads);
  ~ThreadPool();  // finishes the queued jobs, then joins
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // False when the pool is shutting down and the job was dropped.
  bool submit(std::function<void()> job);
  std::size_t size() const { return threads_.size(); }

 private:
  void work();

  std::string name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The text for a job that ended without a result; `what` is the exception's message.
std::string job_failure_text(const std::string& what);

// Worker threads for asynchronous command bodies, and a separate, larger pool for jobs that
// block (dialogs, child processes, waiting on the main thread), so blocking never starves the
// workers. Every thread that may use the application runs here and is joined when the runtime
// goes, before the rest of the application.
class AsyncRuntime {
 public:
  explicit AsyncRuntime(std::size_t workers = 4, std::size_t blocking = 16);
  // Cuts every pause short, joins the long tasks, then lets the pools finish their queues.
  ~AsyncRuntime();
  AsyncRuntime(const AsyncRuntime&) = delete;
  AsyncRuntime& operator=(const AsyncRuntime&) = delete;

  // Runs the task on a worker; nobody waits for it. False when the runtime is shutting down.
  bool spawn(std::function<void()> task);
  // Runs the task on the blocking pool; nobody waits for it. False when shutting down.
  bool spawn_blocking(std::function<void()> task);
  // Runs a task that lasts as long as the application (a monitor) on a thread of its own. It
  // must end once pause_for says the runtime is going. False when shutting down.
  bool start_long_task(std::function<void()> task);
  // Waits for the span, or less when the runtime shuts down meanwhile: false then (at once
  // when it is shutting down already).
  bool pause_for(std::chrono::nanoseconds span);
  // Waits, without a deadline, until `woken` holds (read under the runtime's lock, after each
  // wake_pauses) or the runtime shuts down: false then.
  bool pause_until(const std::function<bool()>& woken);
  // Has every pause look at its condition again; call once the condition has been made true.
  void wake_pauses();

  // Runs the job on the blocking pool and waits for it. A job that throws, or that the pool
  // drops at shut-down, ends without a result: the error is a description of what happened.
  template <class F>
  auto run_blocking(F&& job) -> Result<std::invoke_result_t<F>> {
    using T = std::invoke_result_t<F>;
    static_assert(!std::is_void_v<T>, "return a value (Unit) from a blocking job");
    auto promise = std::make_shared<std::promise<T>>();
    auto future = promise->get_future();
    bool queued = blocking_.submit([promise, f = std::forward<F>(job)]() mutable {
      try {
        promise->set_value(f());
      } catch (...) {
        promise->set_exception(std::current_exception());
      }
    });
    if (!queued) return err(job_failure_text("the runtime is shutting down"));
    try {
      return future.get();
    } catch (const std::exception& e) {
      return err(job_failure_text(e.what()));
    } catch (...) {
      return err(job_failure_text("unknown exception"));
    }
  }

 private:
  // Declared before the pools and tasks, which pause on it until the very end.
  std::mutex stop_mutex_;
  std::condition_variable stop_changed_;
  bool stopping_ = false;
  std::vector<std::thread> long_tasks_;
  // Declared before the workers so it outlives them, whose tasks may still wait on it.
  ThreadPool blocking_;
  ThreadPool workers_;
};

}  // namespace qm::shell
