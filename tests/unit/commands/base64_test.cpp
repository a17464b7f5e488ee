/*
 * Checks the base64 decoder with two tables, one of texts it accepts and one of texts it refuses.
 */
#include "commands/export/base64.h"

#include <gtest/gtest.h>

namespace qm::commands {
namespace {

TEST(Base64, DecodesLenientlyAndRefusesForeignBytes) {
  using Bytes = std::vector<std::uint8_t>;
  struct Case {
    const char* text;
    Bytes bytes;
  };
  // Whitespace and "=" are skipped wherever they stand, so "QQ==QQ==" decodes like "QQQQ" to 65,
  // 4, 16. A lone "Q" holds six bits, too few for a byte, and gives nothing.
  const std::vector<Case> decoded = {
      {"QUJD", {65, 66, 67}},
      {"QUI=", {65, 66}},
      {"QUI", {65, 66}},
      {"Q", {}},
      {"", {}},
      {"QQ==QQ==", {65, 4, 16}},
      {"QU\nJD", {65, 66, 67}},
      {"QU JD", {65, 66, 67}},
      {"QU\r\n\tJD", {65, 66, 67}},
      {"+/+/", {0xFB, 0xFF, 0xBF}},
      {"AAAA////", {0, 0, 0, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : decoded) {
    Result<Bytes> got = decode_base64_bytes(c.text);
    ASSERT_TRUE(got.ok()) << c.text << ": " << got.error();
    EXPECT_EQ(*got, c.bytes) << c.text;
  }
  // The error gives the first foreign byte in decimal: 0xC3 is 195. The URL-safe "-" and "_" are
  // refused too.
  const std::vector<std::pair<const char*, const char*>> refused = {
      {"QU-D", "invalid base64 byte: 45"},
      {"QU_D", "invalid base64 byte: 95"},
      {"\xC3\xA9QUJD", "invalid base64 byte: 195"},
      {"QUJD\x01", "invalid base64 byte: 1"},
  };
  for (const auto& [text, error] : refused) {
    Result<Bytes> got = decode_base64_bytes(text);
    ASSERT_FALSE(got.ok()) << text;
    EXPECT_EQ(got.error(), error);
  }
}

}  // namespace
}  // namespace qm::commands
