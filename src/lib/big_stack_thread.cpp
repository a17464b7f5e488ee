/*
 * Runs a job on a new thread with a chosen stack size and blocks until that thread has ended.
 */
#include "lib/big_stack_thread.h"

#include <cstring>
#include <pthread.h>
#include <string>

namespace qm {
namespace {

void* run_job(void* job) {
  (*static_cast<const std::function<void()>*>(job))();
  return nullptr;
}

}  // namespace

Status run_on_own_stack(const std::function<void()>& job, std::size_t stack_bytes) {
  pthread_attr_t attr;
  if (int e = pthread_attr_init(&attr); e != 0)
    return err(std::string("thread attributes: ") + std::strerror(e));
  int e = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread{};
  // Passing the job's address without a copy works because the join below keeps the caller, and so
  // the job, in place until the thread is done.
  if (e == 0) e = pthread_create(&thread, &attr, run_job, const_cast<std::function<void()>*>(&job));
  pthread_attr_destroy(&attr);
  // Covers a refused stack size as well as a failed start; in both cases the job has not run.
  if (e != 0) return err(std::string("create thread: ") + std::strerror(e));
  pthread_join(thread, nullptr);
  return ok_status();
}

}  // namespace qm
