/*
 * Checks the path of a command from a page to its handler and back, on an app built over the
 * headless platform. The fixture fills a CommandTable, installs its handler in the app and builds
 * it; tests then deliver calls by window label and command name. The rule behind most cases is
 * that a call gets exactly one reply, whether its handler returns, fails, throws or drops it. The
 * last tests cover the built-in shell: operations, which depend on the label of the calling
 * window.
 */
#include "shell/builtin_context.h"
#include "shell/command_table.h"
#include "shell/embedded_assets.h"
#include "shell/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace qm::shell {
namespace {

using headless::call_command;
using json::Text;
using nlohmann::json;

// An app on the twin with a small command table: sync and async, success, error and throw.
class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.add_sync("echo", [](const Call& c) -> Result<Text> { return Text{c.args}; });
    table_.add_sync("fail", [](const Call&) -> Result<Text> { return err("db lock poisoned"); });
    table_.add_sync("throw", [](const Call&) -> Result<Text> { throw std::runtime_error("boom"); });
    table_.add_async("slow_echo", [](const Call& c) -> Result<Text> {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return Text{c.args};
    });
    // The exception is thrown inside a second job started by run_blocking, which hands it back as
    // an error result. The handler then adds its own prefix, so the expected text has two layers.
    table_.add_async("blocking_throw", [](const Call& c) -> Result<Text> {
      Result<int> r =
          c.app->runtime().run_blocking([]() -> int { throw std::runtime_error("job exploded"); });
      if (!r) return err("clipboard task failed: " + r.error());
      return Text{std::to_string(*r)};
    });
    table_.add_async("which_thread", [](const Call& c) -> Result<Text> {
      return Text{c.app->main_thread().is_main_thread() ? "true" : "false"};
    });
    app_.app->set_command_handler(table_.handler());
    ASSERT_TRUE(app_.app->build(build_builtin_context(embedded_assets())));
  }

  // Declared before app_ and so destroyed after it: the table outlives the app that holds its
  // handler.
  CommandTable table_;
  headless::HeadlessApp app_ = headless::make_headless_app();
};

TEST_F(BridgeTest, OneReplyForResultsErrorsUnknownNamesAndThrows) {
  // The reply's text reaches the page as the body wrote it: keys in the body's order.
  const std::string args = R"({"z":1,"a":[2, "\u00e9"]})";
  // Names are matched exactly, so Echo and "echo " are unknown, the latter giving two spaces in
  // the message. A throwing handler is answered with an error that carries the exception's text.
  struct Case {
    const char* command;
    bool ok;
    std::string text;
  } cases[] = {
      {"echo", true, args},
      {"slow_echo", true, args},
      {"fail", false, "db lock poisoned"},
      {"nope", false, "Command nope not found"},
      {"Echo", false, "Command Echo not found"},
      {"echo ", false, "Command echo  not found"},
      {"throw", false, "job ended without a result: boom"},
      {"blocking_throw", false, "clipboard task failed: job ended without a result: job exploded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    int replies = 0;
    std::string got;
    bool ok = false;
    std::atomic<bool> done{false};
    // An async reply may come from another thread, so done is atomic and set last: once the loop
    // below sees it, ok and got are complete.
    app_.app->deliver(c.command, args, "main", [&](bool o, std::string text) {
      ++replies;
      ok = o;
      got = std::move(text);
      done = true;
    });
    // Waits at least a second at most 500 rounds long, so a lost reply shows up as a failed count
    // and not as a hang.
    for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a second reply would land now
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(got, c.text);
  }
}

TEST_F(BridgeTest, AsyncCommandsRunOffTheMainThread) {
  headless::CallOutcome r = call_command(*app_.app, "main", "which_thread");
  ASSERT_TRUE(r.ok);
  // While no loop runs every thread counts as the main one; start a loop to tell them apart.
  std::thread loop([&] { app_.app->platform().run_loop({}); });
  // Gives the loop time to start; until then the command would still see itself on the main
  // thread.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  r = call_command(*app_.app, "main", "which_thread");
  app_.app->exit(0);
  // The join comes before the assertion, because returning with a joinable thread would end the
  // process.
  loop.join();
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value, false);
}

TEST_F(BridgeTest, ReplyTakesOnlyTheFirstAnswerAndAnUnansweredCallIsRejected) {
  std::vector<std::pair<bool, std::string>> got;
  {
    // The first resolve wins and returns true; later answers return false and never reach the
    // callback. Leaving the scope adds nothing, whereas the unanswered Reply in the next block is
    // rejected with its fallback text when destroyed.
    Reply reply([&](bool ok, std::string text) { got.emplace_back(ok, std::move(text)); }, "no reply");
    EXPECT_TRUE(reply.resolve(Text{"1"}));
    EXPECT_FALSE(reply.reject("late"));
    EXPECT_FALSE(reply.resolve(Text{"2"}));
  }
  {
    Reply dropped([&](bool ok, std::string text) { got.emplace_back(ok, std::move(text)); }, "no reply");
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::make_pair(true, std::string("1")));
  EXPECT_EQ(got[1], std::make_pair(false, std::string("no reply")));
}

TEST_F(BridgeTest, AHandlerThatKeepsNoReplyStillAnswersOnce) {
  app_.app->set_command_handler([](Call) { return true; });  // claims the call, drops it
  headless::CallOutcome r = call_command(*app_.app, "main", "lost");
  ASSERT_TRUE(r.answered);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.value, "command lost ended without a reply");
}

TEST_F(BridgeTest, ShellOperationsFollowThePermissionSet) {
  auto& notifier = app_.platform->notifier_twin();
  ASSERT_TRUE(app_.app->windows().create(main_window_config()));
  WindowConfig qc = main_window_config();
  qc.label = "quick-capture";
  ASSERT_TRUE(app_.app->windows().create(qc));
  WindowConfig sub = main_window_config();
  sub.label = "sub-window";
  ASSERT_TRUE(app_.app->windows().create(sub));

  // Permission goes by window label: reminder-popup may notify although no such window was created
  // here, while sub-window exists and is refused. An operation the shell does not offer is
  // reported as not found, even for main.
  struct Case {
    const char* window;
    const char* op;
    json args;
    bool ok;
    json value;
  } cases[] = {
      {"main", "shell:notification_permission", nullptr, true, "granted"},
      {"quick-capture", "shell:start_dragging", nullptr, true, nullptr},
      {"reminder-popup", "shell:notify", json{{"title", "T"}, {"body", "B"}}, true, nullptr},
      {"quick-capture", "shell:notification_request", nullptr, true, "granted"},
      {"sub-window", "shell:start_dragging", nullptr, false,
       "shell:start_dragging not allowed in window sub-window"},
      {"sub-window", "shell:notify", json{{"title", "T"}}, false,
       "shell:notify not allowed in window sub-window"},
      {"main", "shell:register_shortcut", json{{"shortcut", "Ctrl+K"}}, false,
       "Command shell:register_shortcut not found"},
      {"main", "shell:notify", json{{"body", "no title"}}, false, "shell:notify: missing title"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.op);
    headless::CallOutcome r = call_command(*app_.app, c.window, c.op, c.args);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.value, c.value);
  }
  // Of the three notify calls, one is refused by permission and one lacks a title, so a single
  // notification gets through.
  ASSERT_EQ(notifier.sent().size(), 1u);
  EXPECT_EQ(notifier.sent()[0].title, "T");
  EXPECT_EQ(app_.platform->window_twin().window("quick-capture")->drag_starts, 1);
  EXPECT_EQ(app_.platform->window_twin().window("sub-window")->drag_starts, 0);
}

// The same call that succeeds with a service must be rejected, not reported as sent.
TEST_F(BridgeTest, NotifyWithoutANotificationServiceFailsClearly) {
  app_.platform->notifier_twin().set_service_available(false);
  headless::CallOutcome r =
      call_command(*app_.app, "main", "shell:notify", json{{"title", "T"}, {"body", "B"}});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.value, kNoNotificationServiceText);
}

}  // namespace
}  // namespace qm::shell
