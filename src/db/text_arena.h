#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qm::db {

// Texts copied out of rows into blocks that never move: views of them stay valid while the
// arena lives, and many small texts cost one allocation a block instead of one each.
class TextArena {
 public:
  // Room for `size` bytes that stays where it is.
  char* room(std::size_t size) {
    if (blocks_.empty() || size > block_size_ - used_) {
      // Small listings stay small; large ones soon take whole 64 KiB blocks (and the shift stays
      // short of the word's width however many blocks there are).
      const std::size_t doublings = std::min(blocks_.size(), kDoublings);
      block_size_ = std::max(kFirstBlock << doublings, size);
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(block_size_));
      used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    used_ += size;
    return at;
  }

  std::string_view keep(std::string_view text) {
    if (text.empty()) return {};
    char* at = room(text.size());
    std::copy(text.begin(), text.end(), at);
    return {at, text.size()};
  }

  std::optional<std::string_view> keep(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    return keep(*text);
  }

 private:
  static constexpr std::size_t kFirstBlock = std::size_t{4} << 10;
  static constexpr std::size_t kDoublings = 4;  // 4 KiB to 64 KiB
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t block_size_ = 0;
  std::size_t used_ = 0;  // bytes taken in the last block
};

}  // namespace qm::db
