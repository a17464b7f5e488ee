#pragma once

#include "support/result.h"

#include <cstddef>
#include <functional>

namespace qm {

inline constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// Runs the job on a thread of its own with the given stack size and waits for it. Fails when
// the thread cannot be created.
Status run_on_own_stack(const std::function<void()>& job, std::size_t stack_bytes = kContextStackBytes);

}  // namespace qm
