#pragma once

#include "support/json_text.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace qm::shell {

// Where a call's one answer goes: ok with the result's JSON text, or not ok with the error text
// itself (not quoted).
using ReplySink = std::function<void(bool ok, std::string text)>;

// The answer handle of one page call. Copies share one slot that takes exactly one reply: later
// replies are ignored (and reported as not taken). When the last copy goes away unanswered the
// call is rejected with `unanswered_text`, so a page never waits forever.
class Reply {
 public:
  Reply(ReplySink sink, std::string unanswered_text);

  // Return true when this was the call's reply, false when it had one already.
  bool resolve(json::Text value) const;
  bool reject(const std::string& text) const;
  bool answered() const;

 private:
  struct Slot {
    ReplySink sink;
    std::string unanswered_text;
    std::atomic<bool> done{false};
    ~Slot();
    bool send(bool ok, std::string text);
  };
  std::shared_ptr<Slot> slot_;
};

}  // namespace qm::shell
