#pragma once

#include "shell/ports/main_thread.h"

#include <functional>

namespace qm::shell {

// Posts the task to the main thread and waits until it has run. Gives up with an error when
// `loop_ended` turns true first (a loop that has ended runs nothing more).
Status post_and_wait(MainThread& main, std::function<void()> task, const std::function<bool()>& loop_ended);

}  // namespace qm::shell
