#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::api {

// A fixed set of threads running jobs in the order they came. Idle workers sleep; a new job
// wakes the worker that went idle last, whose caches still hold what the previous job used
// (waking the longest idle one made every request start cold).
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
  // Whether a worker sleeps, waiting for a job.
  bool has_idle_worker();

 private:
  struct Sleeper {
    std::condition_variable wake;
    bool woken = false;
  };

  void work(Sleeper& me);

  std::mutex mutex_;
  std::deque<Job> jobs_;
  std::vector<std::unique_ptr<Sleeper>> sleepers_;
  std::vector<Sleeper*> idle_;  // the last one went idle last
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace qm::api
