// The ASCII form of a JSON text: the same value, bytes below 0x80 only, and taken only when it
// is the smaller form for a page.
#include "support/json_ascii.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace qm::json {
namespace {

bool all_ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST(JsonAsciiForm, HoldsTheSameValueInAsciiOnly) {
  const std::vector<std::string> texts = {
      R"({"title":"plain","n":1})",
      R"({"title":"café Über"})",                             // Latin-1
      R"({"notes":"见日志 — step","k":["中",null]})",         // the basic plane
      R"({"title":"ship it 🚀 now","t":"𝄞"})",                 // beyond it: surrogate pairs
      R"({"title":"say \"hi\"\n\\ \u0001 ✓","e":"\u00e9"})",  // escapes already there stay
      R"("✓")",
      R"([])",
  };
  for (const std::string& text : texts) {
    const std::string ascii = ascii_form(text);
    EXPECT_TRUE(all_ascii(ascii)) << ascii;
    EXPECT_EQ(nlohmann::json::parse(ascii), nlohmann::json::parse(text)) << text;
  }
  EXPECT_EQ(ascii_form(R"("—🚀")"), R"("\u2014\ud83d\ude80")");
}

TEST(JsonAsciiForm, IsTakenOnlyWhenItIsSmallerThanTwoBytesACharacter) {
  const std::string record = R"({"id":"t-1","title":"Task","priority":"P1","scheduledDate":"2026-03-02"})";
  EXPECT_FALSE(smaller_ascii_form(record).has_value());  // ASCII already
  // A few characters beyond ASCII in a long text: the form, holding the same value.
  const std::string mixed =
      R"({"id":"t-1","title":"整理报告","notes":"https://tracker.example/1 — see log"})";
  auto taken = smaller_ascii_form(mixed);
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(*taken, ascii_form(mixed));
  // Mostly such characters: six bytes an escape would outgrow two a character.
  EXPECT_FALSE(smaller_ascii_form(R"(["整理季度报告草稿并发给团队"])").has_value());
}

}  // namespace
}  // namespace qm::json
