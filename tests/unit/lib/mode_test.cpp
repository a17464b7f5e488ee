#include "lib/mode.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct ModeCase {
  std::vector<std::string> args;
  Mode mode;
  std::vector<std::string> words;
};

TEST(ChooseMode, FollowsTheFirstArgumentByteForByte) {
  const std::vector<ModeCase> cases = {
      {{"q"}, Mode::Desktop, {}},
      {{"q", "MCP"}, Mode::Desktop, {}},
      {{"q", " cli"}, Mode::Desktop, {}},
      {{"q", "--help"}, Mode::Desktop, {}},
      {{"q", ""}, Mode::Desktop, {}},
      {{"q", "mcp", "extra"}, Mode::Mcp, {}},
      {{"q", "cli"}, Mode::Cli, {}},
      {{"q", "notify"}, Mode::Cli, {"notify"}},
      {{"q", "notify", "--title", "x"}, Mode::Cli, {"notify", "--title", "x"}},
      {{"q", "cli", "notify", "--title", "x"}, Mode::Cli, {"notify", "--title", "x"}},
  };
  for (const ModeCase& c : cases) {
    const ModeChoice choice = choose_mode(c.args);
    EXPECT_EQ(choice.mode, c.mode) << testing::PrintToString(c.args);
    EXPECT_EQ(choice.client_words, c.words) << testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace qm
