/*
 * Checks the outer edges of the shell: embedded files turned into responses, scripts built for the
 * page, the autostart entry on disk, and child processes. The asset and script tests only compare
 * returned values. The autostart fixture points XDG_CONFIG_HOME at a temporary folder, and the
 * last test sets an environment variable for its children, so both change state shared by the
 * whole process and must undo it before another test runs.
 */
#include "shell/asset_server.h"
#include "shell/builtin_context.h"
#include "shell/embedded_assets.h"
#include "shell/page_bootstrap.h"
#include "shell/posix_process_runner.h"
#include "shell/xdg_autostart.h"
#include "support/json_generic.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qm::shell {
namespace {

// The first header with exactly this name wins, letter case included. The marker returned at the
// end lets a test assert absence with the same string comparison it uses for a value.
std::string header(const AssetResponse& r, const std::string& name) {
  for (const auto& [n, v] : r.headers) {
    if (n == name) return v;
  }
  return "<absent>";
}

TEST(AssetServer, EntryPageCarriesThePolicyAndEveryResponseItsType) {
  const Context c = build_builtin_context(embedded_assets());
  // The query must be cut off before the lookup, while the path alone picks the file.
  const AssetResponse entry = serve_asset(c, "/index.html?view=reminder-popup");
  EXPECT_EQ(entry.status, 200);
  EXPECT_EQ(entry.content_type, "text/html; charset=utf-8");
  EXPECT_EQ(header(entry, "Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(header(entry, "Content-Security-Policy"), c.content_security_policy);
  EXPECT_NE(entry.body.find("<div id=\"root\">"), std::string::npos);

  for (const EmbeddedAsset& a : c.assets.entries()) {
    // The entry page is left out because it is the one asset expected to carry the policy header;
    // the loop asserts that the others lack it.
    if (a.path == "/index.html") continue;
    const AssetResponse r = serve_asset(c, a.path);
    SCOPED_TRACE(std::string(a.path));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), a.size);
    EXPECT_EQ(header(r, "Content-Type"), mime_type_for(a.path));
    EXPECT_EQ(header(r, "Content-Security-Policy"), "<absent>");
  }

  const AssetResponse missing = serve_asset(c, "/assets/missing.js?x=1");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(header(missing, "Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(header(missing, "Content-Security-Policy"), "<absent>");
}

TEST(PageBootstrap, LabelsAndPayloadsCannotBreakOutOfTheScript) {
  // The label holds a double quote that would end the script's string literal early, so it has to
  // come out as \" and stay inside the literal.
  const std::string s = page_bootstrap_script("main\"); alert(1); (\"", false);
  EXPECT_NE(s.find(R"(windowLabel: "main\"); alert(1); (\"")"), std::string::npos);
  // Only a window that starts on the day snapshot asks for it from its start-up script.
  EXPECT_EQ(s.find("get_snapshot"), std::string::npos);
  EXPECT_NE(page_bootstrap_script("main", true).find("cmd: 'get_snapshot'"), std::string::npos);
  const std::string e =
      event_dispatch_script("tasks-updated", json::generic_text({{"title", "</script>\"x"}}));
  EXPECT_EQ(e, R"(window.__quillmere && window.__quillmere.dispatch("tasks-updated", )"
               R"({"title":"</script>\"x"});)");
  // A record's text goes in as written, its keys in their declared order.
  EXPECT_EQ(
      event_dispatch_script("settings-updated", json::Text{R"({"opacity":0.9,"aiApiPort":0})"}),
      R"(window.__quillmere && window.__quillmere.dispatch("settings-updated", {"opacity":0.9,"aiApiPort":0});)");
  // Bytes that are not UTF-8 are replaced, not thrown.
  EXPECT_EQ(json::generic_text(std::string("a\xff")).value, "\"a\xef\xbf\xbd\"");
  EXPECT_EQ(event_dispatch_script("x\xfe", json::null_text()),
            "window.__quillmere && window.__quillmere.dispatch(\"x\xef\xbf\xbd\", null);");
}

class AutostartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // getenv may return null, which std::string can't be built from, hence the fallback to an
    // empty string.
    old_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    // An empty old_ covers both a variable that was unset and one set to nothing; either way it
    // ends up unset.
    if (old_.empty()) {
      ::unsetenv("XDG_CONFIG_HOME");
    } else {
      ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    }
  }
  qm::testing::TempDir tmp_;
  // Built from tmp_, so it must stay declared after it: members are initialised in declaration
  // order.
  const std::filesystem::path dir_ = tmp_.path() / "config";
  std::string old_;
};

TEST_F(AutostartTest, EnableWritesTheDesktopEntryAndDisableRemovesIt) {
  XdgAutostart a("Quillmere", "com.quillmere.desktop", "/opt/Quill mere/quillmere");
  EXPECT_FALSE(*a.is_enabled());
  ASSERT_TRUE(a.enable());
  // The suffix is added to the whole identifier, even though that already ends in "desktop".
  const auto path = dir_ / "autostart" / "com.quillmere.desktop.desktop";
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[Desktop Entry]\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.str().find("Exec=\"/opt/Quill mere/quillmere\"\n"), std::string::npos);
  EXPECT_TRUE(*a.is_enabled());
  ASSERT_TRUE(a.enable());  // again: still one entry
  ASSERT_TRUE(a.disable());
  EXPECT_FALSE(*a.is_enabled());
  EXPECT_TRUE(a.disable());  // nothing to remove is fine
}

TEST(DesktopExecQuote, ReservedCharactersAreEscaped) {
  EXPECT_EQ(desktop_exec_quote("/usr/bin/quillmere"), "\"/usr/bin/quillmere\"");
  // Two layers of escaping add up: quoting turns $ into \$, and the entry file's own string rules
  // double that backslash, giving \\$. A single backslash therefore becomes four. A percent sign
  // is doubled instead, since it starts a field code in Exec.
  EXPECT_EQ(desktop_exec_quote("/a$b`c\"d"), "\"/a\\\\$b\\\\`c\\\\\"d\"");
  EXPECT_EQ(desktop_exec_quote("/a\\b"), "\"/a\\\\\\\\b\"");
  EXPECT_EQ(desktop_exec_quote("/100%"), "\"/100%%\"");
}

TEST(PosixProcessRunner, RunsArgumentVectorsAndReportsExitAndOutput) {
  PosixProcessRunner p;
  // The argument is passed as one word, never through a shell.
  Result<ProcessOutput> echo = p.run({"printf", "%s|", "a b; echo injected"});
  ASSERT_TRUE(echo) << echo.error();
  EXPECT_EQ(echo->exit_code, 0);
  EXPECT_EQ(echo->stdout_text, "a b; echo injected|");

  // A program that ran and failed is still a successful Result; its status is in exit_code. Only a
  // program that could not be started makes the Result itself false, as checked further down.
  Result<ProcessOutput> failing = p.run({"sh", "-c", "echo oops >&2; exit 3"});
  ASSERT_TRUE(failing);
  EXPECT_EQ(failing->exit_code, 3);
  EXPECT_EQ(failing->stderr_text, "oops\n");

  // Large output on both pipes does not stall.
  Result<ProcessOutput> big = p.run({"sh", "-c", "head -c 200000 /dev/zero; head -c 200000 /dev/zero >&2"});
  // Each stream is larger than a usual 64 KiB pipe buffer. A runner that read one pipe to its end
  // before touching the other would leave the child blocked on the full one, and both would wait
  // forever.
  ASSERT_TRUE(big);
  EXPECT_EQ(big->stdout_text.size(), 200000u);
  EXPECT_EQ(big->stderr_text.size(), 200000u);

  EXPECT_FALSE(p.run({"/no/such/program"}));
  EXPECT_FALSE(p.spawn_detached({"/no/such/program"}));
  EXPECT_FALSE(p.run({}));
  EXPECT_TRUE(p.spawn_detached({"true"}));
}

// The allocator setting the loader makes for WebKit stays out of the programs we open;
// a value the user chose passes on.
TEST(PosixProcessRunner, ChildrenDoNotInheritOurWebKitAllocatorSetting) {
  PosixProcessRunner p;
  for (const char* value : {"1", "user-choice"}) {
    setenv("Malloc", value, 1);
    // The form without a colon prints "unset" only if the variable is missing, so a variable
    // merely emptied would show up as a failure.
    Result<ProcessOutput> seen = p.run({"sh", "-c", "printf %s \"${Malloc-unset}\""});
    ASSERT_TRUE(seen) << seen.error();
    EXPECT_EQ(seen->stdout_text, std::string(value) == "1" ? "unset" : value);
  }
  unsetenv("Malloc");
}

}  // namespace
}  // namespace qm::shell
