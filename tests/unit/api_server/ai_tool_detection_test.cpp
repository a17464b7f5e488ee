// Detection of locally installed AI tools on a fixture home folder.
#include "api_server/agents/ai_tool_detection.h"

#include "support/json_record.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::ai_squad {
namespace {

namespace fs = std::filesystem;

// Builds a home folder and a program folder under a temporary root. Detection is given its
// variables through a lookup, so tools installed on the machine running the test do not show up in
// the rows.
class AiToolDetection : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "bin");
  }

  void write(const fs::path& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    // Binary mode keeps bytes such as \xff as given, and the temporary stream closes here, before
    // detection opens the file.
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  std::string home() const { return (root_ / "home").string(); }
  // Gives each tool id its pair of installed and connected. The lookup answers HOME and PATH and
  // nothing else. Reading an id without a row through operator[] gives (false, false).
  std::map<std::string, std::pair<bool, bool>> judged(const std::string& path_variable) {
    std::map<std::string, std::pair<bool, bool>> out;
    EnvLookup env = [&](const char* name) -> std::optional<std::string> {
      if (std::string(name) == "HOME") return home();
      if (std::string(name) == "PATH") return path_variable;
      return std::nullopt;
    };
    for (const auto& row : detect_local_ai_tools(env)) out[row.id] = {row.installed, row.connected};
    return out;
  }

  qm::testing::TempDir tmp_;
  const fs::path root_ = tmp_.path();
};

TEST_F(AiToolDetection, RowsForAFixtureHome) {
  // Connected needs a readable UTF-8 config that names the app, in any mix of case. Installed
  // needs less: something at the config path, the desktop app's folder, or a program file on the
  // search path. So a folder called mcp.json and a file with a stray \xff both count as installed
  // but not connected.
  write("home/.claude/settings.json", R"({"mcpServers":{"QuillMere":{}}})");  // connected
  fs::create_directories(root_ / "home/.cursor/mcp.json");                    // a folder
  write("home/.codex/config.toml", "[mcp]\nname = \"other\"\n");              // installed only
  write("home/.gemini/settings.json", std::string("quillmere \xff"));         // not UTF-8
  fs::create_directories(root_ / "home/.config/Claude");                      // desktop folder only
  write("bin/opencode", "#!/bin/sh\n");                                       // on PATH, not executable
  ::chmod((root_ / "bin/opencode").c_str(), 0644);

  // The empty first entry and the folder that does not exist are passed over, and the search goes
  // on to the last entry.
  auto rows = judged(":/nonexistent:" + (root_ / "bin").string());
  using P = std::pair<bool, bool>;
  EXPECT_EQ(rows["claude-code"], P(true, true));
  EXPECT_EQ(rows["cursor"], P(true, false));
  EXPECT_EQ(rows["codex"], P(true, false));
  EXPECT_EQ(rows["opencode"], P(true, false));
  EXPECT_EQ(rows["claude-desktop"], P(true, false));
  EXPECT_EQ(rows["gemini-cli"], P(true, false));

  // With a program search that finds nothing, the desktop app's folder alone still marks it
  // installed. Its configPath is reported although no such file exists.
  auto list = detect_local_ai_tools_in_home(home(), [](std::string_view) { return false; });
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(
      json::write_text(list[4]),
      R"({"id":"claude-desktop","tool":"desktop","name":"Claude Desktop","configPath":")" + home() +
          R"(/.config/Claude/claude_desktop_config.json","integrationMode":"MCP Server","installed":true,"connected":false})");
}

// Links are followed: one to a file counts, a dangling one does not, and neither does a folder
// with the program's name. An absent search path finds nothing.
TEST_F(AiToolDetection, SearchPathWantsRegularFiles) {
  fs::create_directories(root_ / "bin/cursor");                // a folder
  fs::create_symlink(root_ / "missing", root_ / "bin/codex");  // dangling link
  write("target", "x");
  fs::create_symlink(root_ / "target", root_ / "bin/gemini");  // link to a file
  const std::string path = (root_ / "bin").string();
  EXPECT_FALSE(find_in_search_path("cursor", path));
  EXPECT_FALSE(find_in_search_path("codex", path));
  EXPECT_TRUE(find_in_search_path("gemini", path));
  EXPECT_FALSE(find_in_search_path("gemini", std::nullopt));
  // The home folder holds no configs here, so installed follows from the search path alone.
  auto rows = judged(path);
  EXPECT_FALSE(rows["cursor"].first);
  EXPECT_FALSE(rows["codex"].first);
  EXPECT_TRUE(rows["gemini-cli"].first);
  EXPECT_FALSE(rows["claude-desktop"].first);
}

TEST_F(AiToolDetection, ConfigSizeLimitAndCase) {
  // The word has 9 bytes, so 524279 blanks bring the file to exactly 524288 bytes (512 KiB), which
  // is still read. One more and it is refused although the word stands at the very start: a file
  // over the limit is not searched in part.
  const std::string word = "QUILLmere";
  write("exact", word + std::string(524288 - word.size(), ' '));
  write("over", word + std::string(524289 - word.size(), ' '));
  // A match inside a longer word is enough.
  write("inside", "/opt/myquillmereapp/bin");
  EXPECT_TRUE(config_mentions_quillmere(root_ / "exact"));
  EXPECT_FALSE(config_mentions_quillmere(root_ / "over"));
  EXPECT_TRUE(config_mentions_quillmere(root_ / "inside"));
  EXPECT_FALSE(config_mentions_quillmere(root_ / "absent"));
}

TEST_F(AiToolDetection, HomeFolderChoice) {
  // Without a home folder there are no rows at all, as opposed to six rows marked not installed.
  auto none = detect_local_ai_tools([](const char*) -> std::optional<std::string> { return std::nullopt; });
  EXPECT_TRUE(none.empty());

  auto profile = detect_local_ai_tools([&](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "USERPROFILE") return home();
    return std::nullopt;
  });
  ASSERT_EQ(profile.size(), 6u);
  EXPECT_EQ(profile[0].config_path, home() + "/.claude/settings.json");

  // An empty HOME still counts as set and wins over USERPROFILE. Paths are then joined to an empty
  // folder, which makes them relative: .claude/settings.json, without a leading slash.
  auto empty_home = detect_local_ai_tools([](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "HOME") return std::string();
    if (std::string(name) == "USERPROFILE") return std::string("/elsewhere");
    return std::nullopt;
  });
  ASSERT_EQ(empty_home.size(), 6u);
  EXPECT_EQ(empty_home[0].config_path, ".claude/settings.json");
  EXPECT_EQ(empty_home[3].config_path, ".config/opencode/config.json");
}

}  // namespace
}  // namespace qm::ai_squad
