/*
 * Runs a task on the main thread by posting a closure that fulfils a promise, while the caller
 * polls the matching future. An exception thrown by the task travels through the promise.
 */
#include "shell/post_and_wait.h"

#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <string>

namespace qm::shell {

Status post_and_wait(MainThread& main, std::function<void()> task, const std::function<bool()>& loop_ended) {
  if (loop_ended()) return err("the event loop has ended");
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  main.post([task = std::move(task), done] {
    try {
      task();
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  // Waking every 50 ms lets the caller notice a loop that ended with the closure still queued.
  while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    if (loop_ended()) return err("the event loop has ended");
  }
  try {
    finished.get();
  } catch (const std::exception& e) {
    return err(std::string("main-thread task failed: ") + e.what());
  }
  return ok_status();
}

}  // namespace qm::shell
