/*
 * Checks two steps of the notify command: turning words into one POST request, and turning
 * environment variables into the source metadata that goes in its body. The request tests pass a
 * fixed detector to the parser, so the expected bodies do not depend on the machine. The detection
 * tests replace the environment with a map and supply their own folder and process id. Only the
 * last checks ask about the real process.
 */
#include "cli/notify_args.h"

#include "cli/source_detection.h"

#include <gtest/gtest.h>

#include <map>

namespace qm::cli {
namespace {

using nlohmann::json;
using source_window::SourceWindowMeta;

// The lookup owns its map, so it stays usable after this call returns. A name absent from the map
// gives nullopt, while a name mapped to "" gives an empty string, which lets a test tell unset
// from empty.
EnvLookup fake_env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// 321 is the process id handed in by the caller, so a result of 321 shows that no variable
// supplied a better one. The default folder makes the expected window title "proj".
SourceWindowMeta detect_in(std::map<std::string, std::string> vars,
                           std::optional<std::string> cwd = "/work/proj") {
  return source_window::detect_source_metadata(fake_env(std::move(vars)), cwd, 321);
}

// The values are positional: application, bundle id, window title, process id, folder. Every one
// is filled, so a field lost on its way into the body makes a row fail.
const SourceDetector kDetected = [] {
  return SourceWindowMeta{"Terminal", "com.apple.Terminal", "proj", 321, "/work/proj"};
};

// Without a positional word the request goes to the focus path; with one it goes to that task's
// path. The word is escaped as a single segment, so the slash in "a b/c" becomes %2F and adds no
// path level.
TEST(NotifyArgs, BuildsPathAndBody) {
  struct Case {
    Words words;
    std::string path;
    json body;
  };
  // An empty first word still counts as a task id, hence the double slash in its path. A repeated
  // flag keeps its last value: "--title x --title y" sends "y". The word after a flag that takes a
  // value is that value even when it starts with a dash, so "--pid -7" sends -7. A given "" or " "
  // replaces the detected value and does not count as absent. Giving --cwd changes only sourceCwd;
  // the window title stays the detected "proj".
  const std::vector<Case> cases = {
      {{},
       "/api/v1/focus/notify",
       json{{"autoFocus", true},
            {"state", "needs_attention"},
            {"sourceApp", "Terminal"},
            {"sourceBundleId", "com.apple.Terminal"},
            {"sourceWindowTitle", "proj"},
            {"sourcePid", 321},
            {"sourceCwd", "/work/proj"}}},
      {{"--no-detect"}, "/api/v1/focus/notify", json{{"autoFocus", true}, {"state", "needs_attention"}}},
      {{"--no-detect", "--pid", "42"},
       "/api/v1/focus/notify",
       json{{"autoFocus", true}, {"state", "needs_attention"}, {"sourcePid", 42}}},
      {{"--no-detect", "--pid", "-7", "--no-auto-focus", "--no-auto-focus"},
       "/api/v1/focus/notify",
       json{{"autoFocus", false}, {"state", "needs_attention"}, {"sourcePid", -7}}},
      {{"--no-detect", "--pid", "+7"},
       "/api/v1/focus/notify",
       json{{"autoFocus", true}, {"state", "needs_attention"}, {"sourcePid", 7}}},
      {{"a b/c", "--no-detect", "--title", "x", "--title", "y", "-m", "hi", "--state", "waiting"},
       "/api/v1/tasks/a%20b%2Fc/notify",
       json{{"autoFocus", true}, {"state", "waiting"}, {"title", "y"}, {"message", "hi"}}},
      {{"", "--no-detect"}, "/api/v1/tasks//notify", json{{"autoFocus", true}, {"state", "needs_attention"}}},
      // "--no-detect" as the message's value: detection still runs.
      {{"--message", "--no-detect", "--app", "Mine", "--cwd", "/elsewhere"},
       "/api/v1/focus/notify",
       json{{"autoFocus", true},
            {"state", "needs_attention"},
            {"message", "--no-detect"},
            {"sourceApp", "Mine"},
            {"sourceBundleId", "com.apple.Terminal"},
            {"sourceWindowTitle", "proj"},
            {"sourcePid", 321},
            {"sourceCwd", "/elsewhere"}}},
      {{"--window", " ", "--bundle-id", "", "--pid", "5"},
       "/api/v1/focus/notify",
       json{{"autoFocus", true},
            {"state", "needs_attention"},
            {"sourceApp", "Terminal"},
            {"sourceBundleId", ""},
            {"sourceWindowTitle", " "},
            {"sourcePid", 5},
            {"sourceCwd", "/work/proj"}}},
  };
  for (const auto& c : cases) {
    const auto request = parse_notify_args(c.words, false, kDetected);
    // A fatal check, because the lines below read the value, which exists only on success.
    ASSERT_TRUE(request.ok()) << testing::PrintToString(c.words) << ": " << request.error().message;
    EXPECT_EQ(request.value().method, "POST");
    EXPECT_EQ(request.value().path, c.path) << testing::PrintToString(c.words);
    EXPECT_EQ(request.value().body, c.body) << testing::PrintToString(c.words);
  }
}

// The detector reports a failure as soon as it is called, so each faulty word has to be refused
// before detection starts.
TEST(NotifyArgs, RefusesFaultyWordsWithoutDetecting) {
  const SourceDetector must_not_run = []() -> SourceWindowMeta {
    ADD_FAILURE() << "detection ran";
    return {};
  };
  // The process id must be a whole signed 64-bit number with nothing around it:
  // 9223372036854775808 is one above the largest, and " 5" is refused for its space. A lone "-" is
  // treated as a flag and not as a task id.
  const std::vector<std::pair<Words, std::string>> cases = {
      {{"--title"}, "Flag --title requires a value"},
      {{"x", "-m"}, "Flag -m requires a value"},
      {{"--pid", "12a"}, "Invalid --pid integer: 12a"},
      {{"--pid", ""}, "Invalid --pid integer: "},
      {{"--pid", "+"}, "Invalid --pid integer: +"},
      {{"--pid", "9223372036854775808"}, "Invalid --pid integer: 9223372036854775808"},
      {{"--pid", " 5"}, "Invalid --pid integer:  5"},
      {{"a", "b"}, "Unexpected extra positional argument: b"},
      {{"-x"}, "Unknown notify flag: -x"},
      {{"-"}, "Unknown notify flag: -"},
  };
  for (const auto& [words, message] : cases) {
    // The second argument is true here, and the error is expected to carry it back in its json
    // field.
    const auto request = parse_notify_args(words, true, must_not_run);
    ASSERT_FALSE(request.ok()) << testing::PrintToString(words);
    EXPECT_EQ(request.error().code, "INVALID_ARGS");
    EXPECT_EQ(request.error().message, message);
    EXPECT_TRUE(request.error().json);
  }
}

// Each row sets only the variables it needs, and rows with two variables fix which one wins. Name
// and bundle id are checked separately because they can come from different variables.
TEST(SourceDetection, PicksTheApplicationByTheFirstRuleThatApplies) {
  struct Case {
    std::map<std::string, std::string> vars;
    std::optional<std::string> app;
    std::optional<std::string> bundle;
  };
  // A known bundle id decides alone, so iTerm beats TERM_PROGRAM "vscode". An unknown one such as
  // "org.other" gives no name but stays as the id while a later rule finds the name. TERM_PROGRAM
  // is trimmed, and an unknown value becomes the name without an id. A blank CURSOR_TRACE_ID
  // counts as unset. The byte \xff is not valid UTF-8, so that value is passed over and WT_SESSION
  // decides.
  const std::vector<Case> cases = {
      {{}, std::nullopt, std::nullopt},
      {{{"__CFBundleIdentifier", "com.googlecode.iterm2"}, {"TERM_PROGRAM", "vscode"}},
       "iTerm",
       "com.googlecode.iterm2"},
      {{{"__CFBundleIdentifier", "org.other"}, {"TERM_PROGRAM", "ITERM.app"}}, "iTerm", "org.other"},
      {{{"__CFBundleIdentifier", "org.other"}}, std::nullopt, "org.other"},
      {{{"TERM_PROGRAM", " Apple_Terminal "}}, "Terminal", "com.apple.Terminal"},
      {{{"TERM_PROGRAM", " MyTerm "}}, "MyTerm", std::nullopt},
      {{{"TERM_PROGRAM", "visual studio  code"}}, "Visual Studio Code", "com.microsoft.VSCode"},
      {{{"TERM_PROGRAM", "visual studio code"}}, "visual studio code", std::nullopt},
      {{{"TERM_PROGRAM", "kitty"}}, "kitty", "net.kovidgoyal.kitty"},
      {{{"TERM_PROGRAM", "ghostty"}}, "Ghostty", "com.mitchellh.ghostty"},
      {{{"TERM_PROGRAM", "WezTerm"}}, "WezTerm", "com.github.wez.wezterm"},
      {{{"TERM_PROGRAM", "WarpTerminal"}}, "Warp", "dev.warp.Warp-Stable"},
      {{{"CURSOR_TRACE_ID", "x"}, {"TERM_PROGRAM", "vscode"}}, "Cursor", "com.todesktop.230313mzl4w4u92"},
      {{{"CURSOR_TRACE_ID", "  "}, {"TERM_PROGRAM", "vscode"}}, "Visual Studio Code", "com.microsoft.VSCode"},
      {{{"VSCODE_GIT_ASKPASS_NODE", "/Applications/Cursor.app/node"}},
       "Cursor",
       "com.todesktop.230313mzl4w4u92"},
      {{{"VSCODE_GIT_ASKPASS_NODE", "/apps/cursor/node"}}, std::nullopt, std::nullopt},
      {{{"WT_SESSION", "1"}, {"ITERM_SESSION_ID", "2"}}, "WindowsTerminal", std::nullopt},
      {{{"ITERM_SESSION_ID", "2"}}, "iTerm", "com.googlecode.iterm2"},
      {{{"VSCODE_IPC_HOOK_CLI", "/tmp/x.sock"}}, "Visual Studio Code", "com.microsoft.VSCode"},
      {{{"__CFBundleIdentifier", "org.other"}, {"VSCODE_IPC_HOOK_CLI", "s"}},
       "Visual Studio Code",
       "org.other"},
      {{{"TERM_PROGRAM", "\xff"}, {"WT_SESSION", "1"}}, "WindowsTerminal", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto meta = detect_in(c.vars);
    EXPECT_EQ(meta.source_app, c.app) << testing::PrintToString(c.vars);
    EXPECT_EQ(meta.source_bundle_id, c.bundle) << testing::PrintToString(c.vars);
  }
}

// The window title is the last part of the folder. "/" has no such part, so the folder is kept
// while the title is absent; without a folder both are absent.
TEST(SourceDetection, FolderTitleAndProcessId) {
  const auto plain = detect_in({});
  EXPECT_EQ(plain.source_cwd, "/work/proj");
  EXPECT_EQ(plain.source_window_title, "proj");
  EXPECT_EQ(plain.source_pid, 321);
  const auto root = detect_in({}, "/");
  EXPECT_EQ(root.source_cwd, "/");
  EXPECT_EQ(root.source_window_title, std::nullopt);
  const auto unreadable = detect_in({}, std::nullopt);
  EXPECT_EQ(unreadable.source_cwd, std::nullopt);
  EXPECT_EQ(unreadable.source_window_title, std::nullopt);
  // KITTY_PID replaces the given process id whatever TERM_PROGRAM says. It is trimmed first, but
  // has to be a number to its end: "12x" falls back to 321 and is not read as 12.
  EXPECT_EQ(detect_in({{"KITTY_PID", " 1234 "}, {"TERM_PROGRAM", "zed"}}).source_pid, 1234);
  EXPECT_EQ(detect_in({{"KITTY_PID", "12x"}}).source_pid, 321);

  // This call takes no arguments and looks at the test's own process, where the parent's process
  // id takes the place of 321.
  const auto here = source_window::detect_current_source_metadata();
  EXPECT_EQ(here.source_pid, static_cast<std::int64_t>(getppid()));
  EXPECT_TRUE(here.source_cwd.has_value());
}

}  // namespace
}  // namespace qm::cli
