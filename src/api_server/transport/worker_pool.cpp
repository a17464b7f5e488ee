#include "api_server/transport/worker_pool.h"

#include <system_error>

namespace qm::api {

WorkerPool::WorkerPool(std::size_t threads) {
  sleepers_.reserve(threads);
  idle_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) {
    sleepers_.push_back(std::make_unique<Sleeper>());
    try {
      threads_.emplace_back([this, me = sleepers_.back().get()] { work(*me); });
    } catch (const std::system_error&) {
      sleepers_.pop_back();
      break;  // serve with the workers there are
    }
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    for (Sleeper* sleeper : idle_) sleeper->woken = true;
    idle_.clear();
  }
  for (auto& sleeper : sleepers_) sleeper->wake.notify_one();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::submit(Job job) {
  if (threads_.empty()) {
    job();
    return;
  }
  Sleeper* chosen = nullptr;
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (!idle_.empty()) {
      chosen = idle_.back();
      idle_.pop_back();
      chosen->woken = true;
    }
  }
  // With no worker idle, a busy one takes the job when it finishes its own.
  if (chosen != nullptr) chosen->wake.notify_one();
}

bool WorkerPool::has_idle_worker() {
  std::lock_guard lock(mutex_);
  return !idle_.empty();
}

void WorkerPool::work(Sleeper& me) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!jobs_.empty()) {
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      job = nullptr;  // what the job holds is released outside the lock
      lock.lock();
      continue;
    }
    if (closing_) return;
    me.woken = false;
    idle_.push_back(&me);
    me.wake.wait(lock, [&] { return me.woken; });
  }
}

}  // namespace qm::api
