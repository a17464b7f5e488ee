/*
 * Written answers are held behind one mutex and found by key and stamp, and storing one first
 * clears out those of other stamps.
 */
#include "api_server/routes/list_answers.h"

#include <algorithm>
#include <utility>

namespace qm::api {

ListAnswers::Body ListAnswers::find(std::string_view key, const ChangeStamp& stamp) const {
  std::lock_guard lock(mutex_);
  for (const Kept& kept : kept_) {
    // A large answer that no reader holds any more gives null here, which the caller takes as a
    // miss.
    if (kept.stamp == stamp && kept.key == key) return kept.body ? kept.body : kept.borrowed.lock();
  }
  return nullptr;
}

void ListAnswers::keep(std::string key, const ChangeStamp& stamp, Body body) {
  std::lock_guard lock(mutex_);
  std::erase_if(kept_, [&](const Kept& kept) { return kept.stamp != stamp || kept.key == key; });
  if (!body) return;
  if (kept_.size() >= kMostKept) kept_.erase(kept_.begin());
  if (body->size() > kLargestKept) {
    kept_.push_back(Kept{std::move(key), stamp, nullptr, body});
  } else {
    kept_.push_back(Kept{std::move(key), stamp, std::move(body), {}});
  }
}

}  // namespace qm::api
