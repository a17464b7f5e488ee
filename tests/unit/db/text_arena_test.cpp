// The arena behind the listings: every kept text stays where it was kept, however many blocks.
#include "db/text_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::db {
namespace {

TEST(TextArena, KeptTextsStayWholeAcrossManyBlocks) {
  TextArena arena;
  std::vector<std::string> texts;
  std::vector<std::string_view> kept;
  // Small texts fill the first, small blocks; texts of 40 KiB then take a whole block each,
  // far past the number of blocks at which the blocks stop growing.
  for (int i = 0; i < 300; ++i) {
    const std::size_t size = i < 100 ? 1 + static_cast<std::size_t>(i) * 7 : std::size_t{40} << 10;
    texts.push_back(std::string(size, static_cast<char>('a' + i % 26)) + std::to_string(i));
    kept.push_back(arena.keep(std::string_view(texts.back())));
  }
  // A text larger than any block gets a block of its own size.
  texts.push_back(std::string(std::size_t{1} << 20, 'z'));
  kept.push_back(arena.keep(std::string_view(texts.back())));
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(kept[i], texts[i]) << i;
  EXPECT_TRUE(arena.keep(std::string_view()).empty());
  EXPECT_FALSE(arena.keep(std::optional<std::string_view>()).has_value());
}

}  // namespace
}  // namespace qm::db
