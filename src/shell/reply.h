#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace qm::shell {

// Where a call's one answer goes: ok with the JSON result, or not ok with the error text.
using ReplySink = std::function<void(bool ok, const nlohmann::json& value)>;

// The answer handle of one page call. Copies share one slot that takes exactly one reply: later
// replies are ignored (and reported as not taken). When the last copy goes away unanswered the
// call is rejected with `unanswered_text`, so a page never waits forever.
class Reply {
 public:
  Reply(ReplySink sink, std::string unanswered_text);

  // Return true when this was the call's reply, false when it had one already.
  bool resolve(const nlohmann::json& value) const;
  bool reject(const std::string& text) const;
  bool answered() const;

 private:
  struct Slot {
    ReplySink sink;
    std::string unanswered_text;
    std::atomic<bool> done{false};
    ~Slot();
    bool send(bool ok, const nlohmann::json& value);
  };
  std::shared_ptr<Slot> slot_;
};

}  // namespace qm::shell
