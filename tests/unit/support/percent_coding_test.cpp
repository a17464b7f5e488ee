/*
 * Checks percent decoding and encoding, each alone and then chained. The decoder is lenient: it
 * copies malformed escapes and replaces bytes that are not UTF-8. The encoder works byte by byte,
 * and the last test shows that its output decodes to the same text whichever way the decoder
 * treats a plus sign.
 */
#include "support/percent_coding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

struct DecodeCase {
  std::string input;
  bool plus_as_space;
  std::string expected;
};

TEST(PercentDecode, EscapesPlusAndMalformedInput) {
  // An escape without two hex digits is copied as it stands, and reading goes on at the next
  // character: in "%%41" the first sign stays and the second starts a valid escape, giving "%A".
  // The decoded bytes are then made valid UTF-8, so the cut-off "%E5%AE" becomes one U+FFFD.
  const std::vector<DecodeCase> cases = {
      {"%41%62", false, "Ab"},
      {"%4a", false, "J"},
      {"%4A", false, "J"},
      {"%4", false, "%4"},
      {"%", false, "%"},
      {"%zz1", false, "%zz1"},
      {"%%41", false, "%A"},
      {"a+b", true, "a b"},
      {"a+b", false, "a+b"},
      {"%2B", true, "+"},
      {"%2B", false, "+"},
      {"%25", true, "%"},
      {"%2541", false, "%41"},  // decoded bytes are not examined again
      {"%E5%AE%8C", false, "\xE5\xAE\x8C"},
      {"%FF", false, "\xEF\xBF\xBD"},
      {"%E5%AE", false, "\xEF\xBF\xBD"},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percent_decode(c.input, c.plus_as_space), c.expected) << c.input;
  }
}

TEST(PercentEncode, KeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(percent_encode("Task 1/2"), "Task%201%2F2");
  EXPECT_EQ(percent_encode("a-b.c_d~e"), "a-b.c_d~e");
  EXPECT_EQ(percent_encode("100%"), "100%25");
  EXPECT_EQ(percent_encode("\xE5\xAE\x8C"), "%E5%AE%8C");
  EXPECT_EQ(percent_encode("?&=+"), "%3F%26%3D%2B");
  // A byte that is not UTF-8 is still escaped as it is. Decoding "%FF" would give U+FFFD, so such
  // input does not survive a round trip.
  EXPECT_EQ(percent_encode(std::string("\xff\x01", 2)), "%FF%01");
  EXPECT_EQ(percent_encode(""), "");
}

TEST(PercentCoding, DecodingAnEncodingGivesTheTextBack) {
  // The explicit length of 8 on the last text keeps the bytes after the NUL.
  const std::vector<std::string> texts = {"plain",
                                          "with blank",
                                          "a+b=c&d",
                                          "100% sure",
                                          "\xE5\x91\xA8\xE6\x8A\xA5 report/2",
                                          "~-._",
                                          "%41",
                                          std::string("nul\0byte", 8)};
  for (const auto& t : texts) {
    // Both modes must agree because a blank is written as %20 and a plus as %2B, leaving no bare
    // plus to interpret.
    EXPECT_EQ(percent_decode(percent_encode(t), false), t);
    EXPECT_EQ(percent_decode(percent_encode(t), true), t);
  }
}

}  // namespace
}  // namespace qm
