#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::api {

// A fixed set of threads running jobs in the order they came. Idle workers sleep.
class WorkerPool {
 public:
  using Job = std::function<void()>;

  // Starts up to `threads` workers; with none started, jobs run on the caller's thread.
  explicit WorkerPool(std::size_t threads);
  // Runs the jobs still queued, then joins the workers.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(Job job);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace qm::api
