/*
 * Checks how a recorded SourceWindowMeta is matched to an open window of another program, and how
 * that window is then activated. A fixed window list and a fixed parent table stand in for the
 * desktop and the process tree, so find_source_window gets all it needs as arguments. The
 * activation tests give the same list to FakeForeignWindows, which records the ids it was asked to
 * activate. The last test drops the tables and asks proc_parent_pid about the running test process
 * itself.
 */
#include "window/source_window.h"

#include "shell/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

namespace qm::window {
namespace {

using shell::ForeignWindow;

// A terminal (pid 100) running a shell (200) running an agent (300); an editor (400); this
// application (500), started from the terminal, with an agent (600) started from it.
constexpr std::int64_t kOwnPid = 500;
// The order counts: 11 stands before 12, so a match on pid 100 without a helpful title is expected
// to give 11. Window 31 has no pid and can be reached only through its class or title.
const std::vector<ForeignWindow> kWindows = {
    {11, 100, "gnome-terminal-server", "Gnome-terminal", "~/src/app — bash"},
    {12, 100, "gnome-terminal-server", "Gnome-terminal", "~/src/api — claude"},
    {21, 400, "code", "Code", "main.cpp - api - Visual Studio Code"},
    {31, std::nullopt, "xterm", "XTerm", "agent \"quoted\" \\ title"},
    {51, kOwnPid, "quillmere", "Quillmere", "Quillmere"},
    {52, kOwnPid, "quillmere", "Quillmere", "Quillmere · 提醒"},
};

// The chain 300, 200, 100 ends at the terminal's windows. The chain 600, 500, 100 reaches that
// terminal too, but passes through kOwnPid first, and the cases for pid 600 rest on that.
const std::map<std::int64_t, std::int64_t> kParents = {{300, 200}, {200, 100}, {100, 1},
                                                       {400, 1},   {600, 500}, {500, 100}};

// A pid without an entry, such as 1 or 999, answers nullopt, so a walk up the chain has a definite
// end.
std::optional<std::int64_t> fake_parent(std::int64_t pid) {
  auto it = kParents.find(pid);
  if (it == kParents.end()) return std::nullopt;
  return it->second;
}

// An argument written as {} becomes nullopt, which is how a case leaves a field out.
SourceWindowMeta meta(std::optional<std::string> app, std::optional<std::string> bundle,
                      std::optional<std::string> title, std::optional<std::int64_t> pid) {
  return SourceWindowMeta{std::move(app), std::move(bundle), std::move(title), pid, std::nullopt};
}

// A window of nullopt means that nothing may be found; otherwise it is the id of the expected
// window.
struct FindCase {
  const char* name;
  SourceWindowMeta record;
  std::optional<std::uint64_t> window;
};

// The rows fix an order of rules: process line, then class, then title. A title also narrows an
// earlier match: pid 300 leads to windows 11 and 12, and "claude" picks 12. Pid 600 stops at our
// own process, so its title is searched among all windows and again gives 12.
TEST(SourceWindow, FindsTheWindowByProcessClassOrTitle) {
  const FindCase cases[] = {
      {"the agent's process line leads to its terminal", meta({}, {}, {}, 300), 11},
      {"the title picks among the terminal's windows", meta({}, {}, "claude", 300), 12},
      {"a title matching no window of the process keeps the process", meta({}, {}, "nothing", 300), 11},
      {"the class by application name, letter case ignored", meta("code", {}, {}, {}), 21},
      {"the class by the last part of a bundle identifier", meta({}, "com.example.XTerm", {}, {}), 31},
      {"the class by a whole bundle identifier", meta({}, "Gnome-terminal", "api", {}), 12},
      {"an unknown process falls back to the class", meta("Code", {}, {}, 999), 21},
      {"a title alone searches every window", meta({}, {}, "\"quoted\" \\", {}), 31},
      {"the title is a plain, case-sensitive substring", meta({}, {}, "VISUAL STUDIO", {}), std::nullopt},
      {"an unknown application finds nothing", meta("Ghostwriter", "org.example.ghost", {}, {}),
       std::nullopt},
      {"blank values count as absent", meta("  ", " ", "  ", 300), 11},
      // Never one of our own windows: the next rule, or nothing.
      {"our own process", meta({}, {}, {}, kOwnPid), std::nullopt},
      {"our own process, then the class", meta("code", {}, {}, kOwnPid), 21},
      {"our own title", meta({}, {}, "Quillmere", {}), std::nullopt},
      {"our own class", meta("Quillmere", "com.quillmere.desktop", {}, {}), std::nullopt},
      {"an agent we started is not in the terminal that started us", meta({}, {}, {}, 600), std::nullopt},
      {"an agent we started, then its title", meta({}, {}, "claude", 600), 12},
  };
  for (const auto& c : cases) {
    std::optional<ForeignWindow> found = find_source_window(c.record, kWindows, fake_parent, kOwnPid);
    // This must stop the test on a mismatch, because the id check below dereferences c.window as
    // soon as something was found.
    ASSERT_EQ(found.has_value(), c.window.has_value()) << c.name;
    if (found) {
      EXPECT_EQ(found->id, *c.window) << c.name;
    }
  }
}

// The answer is the recorded application name, else the recorded bundle identifier as written, not
// the class "XTerm" it matched. With a pid alone there is no recorded name, and the class of
// window 11 is answered.
TEST(SourceWindow, ActivatesTheWindowAndAnswersTheRecordedName) {
  shell::headless::FakeForeignWindows windows;
  windows.set_windows(kWindows);
  Result<std::string> by_name =
      activate_source_window(windows, meta("Code", "com.microsoft.VSCode", {}, {}), fake_parent, kOwnPid);
  ASSERT_TRUE(by_name.ok()) << by_name.error();
  EXPECT_EQ(*by_name, "Code");
  Result<std::string> by_bundle =
      activate_source_window(windows, meta({}, "org.example.xterm", {}, {}), fake_parent, kOwnPid);
  ASSERT_TRUE(by_bundle.ok()) << by_bundle.error();
  EXPECT_EQ(*by_bundle, "org.example.xterm");
  Result<std::string> by_pid = activate_source_window(windows, meta({}, {}, {}, 300), fake_parent, kOwnPid);
  ASSERT_TRUE(by_pid.ok()) << by_pid.error();
  EXPECT_EQ(*by_pid, "Gnome-terminal");
  // The ids stand in call order, one for each successful activation.
  EXPECT_EQ(windows.activated(), (std::vector<std::uint64_t>{21, 31, 11}));
}

// Metadata that is absent or blank gets a different text from metadata that matches no window. A
// failure to list the windows is passed on behind the prefix "list windows: ".
TEST(SourceWindow, RefusesWithTheSystemsTexts) {
  shell::headless::FakeForeignWindows windows;
  windows.set_windows(kWindows);
  EXPECT_EQ(activate_source_window(windows, meta({}, {}, {}, {}), fake_parent, kOwnPid).error(),
            kNoSourceMetadata);
  EXPECT_EQ(activate_source_window(windows, meta(" ", "", " ", {}), fake_parent, kOwnPid).error(),
            kNoSourceMetadata);
  EXPECT_EQ(activate_source_window(windows, meta("Nothing", {}, {}, {}), fake_parent, kOwnPid).error(),
            kUnableToActivate);
  EXPECT_EQ(activate_source_window(windows, meta({}, {}, "Quillmere", kOwnPid), fake_parent, kOwnPid).error(),
            kUnableToActivate);
  windows.set_windows(err("cannot open display"));
  EXPECT_EQ(activate_source_window(windows, meta("Code", {}, {}, {}), fake_parent, kOwnPid).error(),
            "list windows: cannot open display");
  // None of the refusals above may have activated a window on the way.
  EXPECT_TRUE(windows.activated().empty());
}

// The kernel's own answer, getppid, is the reference here. A negative pid names no process and has
// to give nullopt, not an error value.
TEST(SourceWindow, ReadsTheParentOfARealProcess) {
  EXPECT_EQ(proc_parent_pid(getpid()), static_cast<std::int64_t>(getppid()));
  EXPECT_EQ(proc_parent_pid(-5), std::nullopt);
}

}  // namespace
}  // namespace qm::window
