/*
 * Checks the two steps from the command line to a running mode: choose_mode turns the arguments
 * into a mode and the client's words, and run_mode calls the matching runner and returns its
 * status. The first test covers the choice as a table; the second joins both steps, with runners
 * that record their calls.
 */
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
  // The first element is the program name, so the choice rests on the second. A leading cli is
  // dropped from the words while notify is kept, so both spellings give the same words; what
  // follows mcp is ignored.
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

namespace qm {
namespace {

TEST(RunMode, RunsOnlyTheChosenModeAndGivesItsStatus) {
  std::vector<std::string> ran;
  std::vector<std::string> words;
  // The runners return different statuses, 3, 1 and 0, so the result also tells which one ran.
  const ModeRunners runners{
      [&] {
        ran.push_back("mcp");
        return 3;
      },
      [&](const std::vector<std::string>& w) {
        ran.push_back("cli");
        words = w;
        return 1;
      },
      [&] {
        ran.push_back("desktop");
        return 0;
      },
  };
  EXPECT_EQ(run_mode(choose_mode({"q", "mcp", "x"}), runners), 3);
  EXPECT_EQ(run_mode(choose_mode({"q", "notify", "--title", "x"}), runners), 1);
  EXPECT_EQ(words, (std::vector<std::string>{"notify", "--title", "x"}));
  EXPECT_EQ(run_mode(choose_mode({"q", "Cli"}), runners), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"mcp", "cli", "desktop"}));
}

}  // namespace
}  // namespace qm
