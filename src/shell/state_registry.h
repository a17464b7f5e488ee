#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace qm::shell {

// Shared values looked up by their type. A second value of a type already registered is
// discarded and the first one kept. Safe to use from any thread.
class StateRegistry {
 public:
  // True when the value was registered, false when one of that type was there already.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    return states_.try_emplace(std::type_index(typeid(T)), std::move(value)).second;
  }

  template <class T, class... Args>
  bool emplace(Args&&... args) {
    return manage<T>(std::make_shared<T>(std::forward<Args>(args)...));
  }

  // The registered value, or null when none of that type is registered.
  template <class T>
  std::shared_ptr<T> get() const {
    std::lock_guard lock(mutex_);
    auto it = states_.find(std::type_index(typeid(T)));
    if (it == states_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

  template <class T>
  bool has() const {
    return get<T>() != nullptr;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace qm::shell
