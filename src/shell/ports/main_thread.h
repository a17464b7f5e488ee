#pragma once

#include "support/result.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace qm::shell {

// The thread that runs the event loop and owns every window.
class MainThread {
 public:
  virtual ~MainThread() = default;

  virtual bool is_main_thread() const = 0;
  // Queues the closure to the main thread; returns at once.
  virtual void post(std::function<void()> task) = 0;
  // Runs the closure on the main thread and returns when it has run (directly when called
  // there). Fails when the loop has ended and the closure could not run.
  virtual Status run_and_wait(std::function<void()> task) = 0;

  // run_and_wait for a closure with a value.
  template <class F>
  auto invoke_and_wait(F&& f) -> Result<std::invoke_result_t<F>> {
    using T = std::invoke_result_t<F>;
    std::optional<T> out;
    Status s = run_and_wait([&] { out.emplace(f()); });
    if (!s) return std::move(s).take_error();
    return std::move(*out);
  }
};

}  // namespace qm::shell
