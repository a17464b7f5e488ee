/*
 * Keeps the byte total through claims: taking one adds to it, and dropping it subtracts. Bodies
 * are told apart by address, which cannot be reused while a claim shares ownership of the body.
 */
#include "api_server/transport/waiting_replies.h"

#include <utility>

namespace qm::api {

WaitingReplies::Hold& WaitingReplies::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    release();
    owner_ = std::move(other.owner_);
    body_ = std::move(other.body_);
    head_bytes_ = std::exchange(other.head_bytes_, 0);
  }
  return *this;
}

void WaitingReplies::Hold::release() {
  if (!owner_) return;
  // Must come before the body is reset, because give_back reads its size through the raw pointer.
  owner_->give_back(body_.get(), head_bytes_);
  owner_.reset();
  body_.reset();
  head_bytes_ = 0;
}

WaitingReplies::Hold WaitingReplies::hold(const HttpReply& reply) {
  std::size_t added = reply.head.size();
  if (reply.body) {
    std::lock_guard lock(mutex_);
    // Two claims on one 1000-byte body with 200-byte heads add 1200, then 200.
    if (holders_[reply.body.get()]++ == 0) added += reply.body->size();
  }
  bytes_.fetch_add(added);
  return Hold(shared_from_this(), reply.body, reply.head.size());
}

void WaitingReplies::give_back(const std::string* body, std::size_t head_bytes) {
  std::size_t freed = head_bytes;
  if (body != nullptr) {
    std::lock_guard lock(mutex_);
    auto it = holders_.find(body);
    if (it != holders_.end() && --it->second == 0) {
      freed += body->size();
      holders_.erase(it);
    }
  }
  bytes_.fetch_sub(freed);
}

}  // namespace qm::api
