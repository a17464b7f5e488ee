#include "support/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

constexpr const char* kFffd = "\xEF\xBF\xBD";

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpartOnce) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const std::string r = kFffd;
  const std::vector<Case> cases = {
      {"abc", "abc"},
      {"\xE5\xAE\x8C", "\xE5\xAE\x8C"},
      {"\xE5\xAE", r},  // truncated three-byte sequence
      {"\xE5\xAE"
       "x",
       r + "x"},                    // the byte that breaks it is kept
      {"\xFF\xFE", r + r},          // bytes that never start a sequence
      {"\xC0\xAF", r + r},          // overlong lead
      {"\xED\xA0\x80", r + r + r},  // surrogate: lead refused at its second byte
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\x80", r},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_lossy(c.input), c.expected);
}

TEST(Utf8Valid, AcceptsWellFormedTextOnly) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("plain \xE5\xAE\x8C \xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_valid_utf8("\xE5\xAE"));
  EXPECT_FALSE(is_valid_utf8("a\xFFz"));
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));
}

}  // namespace
}  // namespace qm
