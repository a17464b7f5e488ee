/*
 * Delivers one answer per call through a slot shared by the copies of a handle; the slot's
 * destructor sends the rejection if nothing was sent before.
 */
#include "shell/reply.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace qm::shell {

Reply::Reply(ReplySink sink, std::string unanswered_text) : slot_(std::make_shared<Slot>()) {
  slot_->sink = std::move(sink);
  slot_->unanswered_text = std::move(unanswered_text);
}

bool Reply::Slot::send(bool ok, std::string text) {
  // The atomic exchange picks one winner when threads answer at once, and makes the destructor's
  // send a no-op after a reply.
  if (done.exchange(true)) return false;
  try {
    if (sink) sink(ok, std::move(text));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillmere: reply delivery failed: %s\n", e.what());
  } catch (...) {
    std::fputs("quillmere: reply delivery failed\n", stderr);
  }
  return true;
}

Reply::Slot::~Slot() { send(false, unanswered_text); }

bool Reply::resolve(json::Text value) const { return slot_->send(true, std::move(value.value)); }

bool Reply::reject(const std::string& text) const { return slot_->send(false, text); }

bool Reply::answered() const { return slot_->done.load(); }

}  // namespace qm::shell
