#pragma once

#include "db/database.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qm::api {

// The last list answers, each with the store's change stamp it was read at: agents poll the same
// list, and while no row has changed the answer is the same bytes. Stamps only move forward, so
// an answer of another stamp is never found again and goes as soon as a newer one is kept.
// A large answer is kept only while some connection still holds it, so clients asking for it
// meanwhile share its bytes, and none stay behind once every reader has it.
class ListAnswers {
 public:
  using Body = std::shared_ptr<const std::string>;

  // The answer kept for this key at this stamp, or none.
  Body find(std::string_view key, const ChangeStamp& stamp) const;
  void keep(std::string key, const ChangeStamp& stamp, Body body);

 private:
  struct Kept {
    std::string key;
    ChangeStamp stamp;
    Body body;                                  // a small answer
    std::weak_ptr<const std::string> borrowed;  // a large one, while it is held elsewhere
  };
  static constexpr std::size_t kMostKept = 8;
  static constexpr std::size_t kLargestKept = std::size_t{1} << 20;  // bytes of one answer held

  mutable std::mutex mutex_;
  std::vector<Kept> kept_;  // the latest last
};

using SharedListAnswers = std::shared_ptr<ListAnswers>;

}  // namespace qm::api
