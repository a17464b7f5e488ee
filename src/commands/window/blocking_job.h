#pragma once

#include "shell/app.h"
#include "support/result.h"

#include <string>
#include <utility>

namespace qm::commands {

// Runs a command's blocking part on the runtime's pool for blocking work and waits for it. A job
// that ends without a result fails with the command's own text, the runtime's description
// appended; the job's own error text is passed on unchanged.
template <class Job>
auto await_blocking_job(shell::App& app, const std::string& failure_prefix, Job&& job)
    -> std::invoke_result_t<Job> {
  auto outcome = app.runtime().run_blocking(std::forward<Job>(job));
  if (!outcome) return err(failure_prefix + outcome.error());
  return std::move(outcome).value();
}

}  // namespace qm::commands
