#include "shell/async_runtime.h"

#include <cstdio>
#include <utility>

namespace qm::shell {

ThreadPool::ThreadPool(std::string name, std::size_t threads) : name_(std::move(name)) {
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
      if (jobs_.empty()) return;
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

bool AsyncRuntime::spawn(std::function<void()> task) { return workers_.submit(std::move(task)); }

}  // namespace qm::shell
