#pragma once

#include "support/json_text.h"

#include <functional>
#include <memory>
#include <mutex>

namespace qm::api {

// Given an event payload as finished JSON text, its keys in the declared order.
using PayloadCallback = std::function<void(const json::Text&)>;
using ChangeCallback = std::function<void()>;

// A replaceable callback behind its own mutex. A callback that throws while it runs poisons the
// slot: from then on the slot is skipped and refuses new callbacks.
class HandlerSlot {
 public:
  void set(PayloadCallback callback) {
    std::lock_guard lock(mutex_);
    if (poisoned_) return;
    callback_ = std::make_shared<PayloadCallback>(std::move(callback));
  }

  // Runs `use(callback)` with the slot's lock held; false when the slot is empty or poisoned.
  template <class Use>
  bool with_callback(Use&& use) {
    std::lock_guard lock(mutex_);
    if (poisoned_ || !callback_ || !*callback_) return false;
    try {
      use(*callback_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
    return true;
  }

  bool poisoned() const {
    std::lock_guard lock(mutex_);
    return poisoned_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<PayloadCallback> callback_;
  bool poisoned_ = false;
};

using SharedHandlerSlot = std::shared_ptr<HandlerSlot>;

}  // namespace qm::api
