#pragma once

#include "support/result.h"

#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace qm {

// A mutex around one value. An exception that escapes while the value is held poisons it: the
// value may be half-changed, so every later lock fails with the poisoned text.
template <class T>
class PoisonableMutex {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)),
          lock_(std::move(other.lock_)),
          exceptions_(other.exceptions_) {}
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (owner_ != nullptr && std::uncaught_exceptions() > exceptions_) owner_->poisoned_ = true;
    }
    T& operator*() { return owner_->value_; }
    T* operator->() { return &owner_->value_; }

   private:
    friend class PoisonableMutex;
    explicit Guard(PoisonableMutex& owner)
        : owner_(&owner), lock_(owner.mutex_), exceptions_(std::uncaught_exceptions()) {}
    Guard(PoisonableMutex& owner, std::unique_lock<std::mutex> held)
        : owner_(&owner), lock_(std::move(held)), exceptions_(std::uncaught_exceptions()) {}
    PoisonableMutex* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  explicit PoisonableMutex(T value, std::string poisoned_text = "lock poisoned")
      : value_(std::move(value)), poisoned_text_(std::move(poisoned_text)) {}

  Result<Guard> lock() {
    Guard guard(*this);
    if (poisoned_) return err(poisoned_text_);
    return guard;
  }
  // As lock(), without waiting: none while another thread holds the value.
  std::optional<Result<Guard>> try_lock() {
    std::unique_lock<std::mutex> held(mutex_, std::try_to_lock);
    if (!held.owns_lock()) return std::nullopt;
    if (poisoned_) return Result<Guard>(err(poisoned_text_));
    return Result<Guard>(Guard(*this, std::move(held)));
  }

  // Ends the value's use for good: `last` runs on it under the lock, and every later lock fails
  // with `text`, as after a poisoning.
  template <class Last>
  void retire(Last last, std::string text) {
    std::lock_guard lock(mutex_);
    last(value_);
    poisoned_ = true;
    poisoned_text_ = std::move(text);
  }

  bool is_poisoned() {
    std::lock_guard lock(mutex_);
    return poisoned_;
  }

 private:
  std::mutex mutex_;
  T value_;
  std::string poisoned_text_;
  bool poisoned_ = false;
};

}  // namespace qm
