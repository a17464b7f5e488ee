#pragma once

#include "api_server/transport/http_response.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qm::api {

// The bytes of the answers that wait for clients to read them. A body shared by several
// connections is counted once, as it is held once; each head is counted on its own.
class WaitingReplies : public std::enable_shared_from_this<WaitingReplies> {
 public:
  // One connection's claim on its reply's bytes, given back when dropped.
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& other) noexcept = default;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { release(); }
    explicit operator bool() const { return owner_ != nullptr; }

   private:
    friend class WaitingReplies;
    Hold(std::shared_ptr<WaitingReplies> owner, SharedBytes body, std::size_t head_bytes)
        : owner_(std::move(owner)), body_(std::move(body)), head_bytes_(head_bytes) {}
    void release();
    std::shared_ptr<WaitingReplies> owner_;
    SharedBytes body_;
    std::size_t head_bytes_ = 0;
  };

  Hold hold(const HttpReply& reply);
  std::size_t bytes() const { return bytes_.load(); }

 private:
  void give_back(const std::string* body, std::size_t head_bytes);

  std::mutex mutex_;
  std::unordered_map<const std::string*, std::size_t> holders_;  // per body, the connections
  std::atomic<std::size_t> bytes_{0};
};

}  // namespace qm::api
