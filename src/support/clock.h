#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace qm {

using Instant = std::chrono::sys_time<std::chrono::nanoseconds>;

// The one source of "now": the system clock in production, a settable one in tests.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Instant now() const = 0;
  std::int64_t now_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
  }
};

class SystemClock final : public Clock {
 public:
  Instant now() const override {
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  }
};

// A clock that stands still until told otherwise; safe to set from another thread.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(Instant start = Instant{}) : now_(start) {}
  Instant now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void set(Instant t) {
    std::lock_guard lock(mutex_);
    now_ = t;
  }
  void advance(std::chrono::nanoseconds d) {
    std::lock_guard lock(mutex_);
    now_ += d;
  }

 private:
  mutable std::mutex mutex_;
  Instant now_;
};

// The process's system clock, for callers that are not handed one.
inline const Clock& system_clock() {
  static const SystemClock clock;
  return clock;
}

}  // namespace qm
