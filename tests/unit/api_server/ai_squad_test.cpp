// The agent-session store with an injected "now", and its event reader.
#include "api_server/agents/ai_squad.h"

#include "support/json_record.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qm::api {
namespace {

// A fixed start in seconds. The store's _at methods take the time as an argument, so expiry is
// tested by adding to this value and not by waiting.
constexpr std::uint64_t kT0 = 1'700'000'000;

// Leaves each field but the id and the tool unset, which the store treats differently from a field
// that is set but blank.
AiSquadEventInput report(std::string id, std::string tool = "claude") {
  AiSquadEventInput e;
  e.session_id = std::move(id);
  e.tool = std::move(tool);
  return e;
}

// Takes and returns the event by value, so it can be wrapped around report() in one expression.
AiSquadEventInput with_status(AiSquadEventInput e, std::string status) {
  e.status = std::move(status);
  return e;
}

// Keeps the order of the snapshot, so a comparison also checks the sorting.
std::vector<std::string> ids(const AiSquadSnapshot& s) {
  std::vector<std::string> out;
  for (const auto& session : s.sessions) out.push_back(session.session_id);
  return out;
}

// Words are matched trimmed and without regard to case. Unknown words and the empty one count as
// running, so a new word from a tool shows its session as active.
TEST(AiSquadStatus, WordsAndAliases) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"approval", "needs_approval"},
      {" Needs_Approval ", "needs_approval"},
      {"needs_attention", "needs_approval"},
      {"WAITING", "needs_approval"},
      {"error", "failed"},
      {"failed", "failed"},
      {"Errored", "failed"},
      {"done", "completed"},
      {"finished", "completed"},
      {"completed", "completed"},
      {"stopped", "completed"},
      {"idle", "idle"},
      {"running", "running"},
      {"", "running"},
      {"thinking", "running"},
  };
  for (const auto& [word, status] : cases) EXPECT_EQ(status_word(status_from_report(word)), status) << word;
}

// A reported status adds no tool call, so the session completes with 0 calls and unpromoted. It is
// then dropped and not just hidden: total_tracked is 0 even with the quiet filter off, and the
// separate counter is what remains of it.
TEST(AiSquadStore, ShortChatThatFinishesAtOnceIsFilteredAndCounted) {
  AiSquadStore store;
  AiSquadSession done = store.upsert_event_at(with_status(report("s1"), "done"), kT0);
  EXPECT_EQ(status_word(done.status), "completed");
  EXPECT_FALSE(done.promoted);
  EXPECT_EQ(done.tool_calls, 0u);
  AiSquadSnapshot all = store.snapshot_at(kT0, false);
  EXPECT_TRUE(all.sessions.empty());
  EXPECT_EQ(all.total_tracked, 0u);
  EXPECT_EQ(all.filtered_short_chat_count, 1u);
}

TEST(AiSquadStore, NormalisesToolAndDerivesIdAndRepo) {
  AiSquadStore store;
  AiSquadEventInput blank_id = report("  ", "  Claude ");
  blank_id.source_cwd = "/home/me/api/";
  AiSquadSession s = store.upsert_event_at(blank_id, kT0);
  // A blank id is replaced by the trimmed tool name, in its original case, and the time:
  // "Claude-1700000000". The stored tool is lowered as well, and the repo is the last folder of
  // the path, found despite the closing slash.
  EXPECT_EQ(s.session_id, "Claude-" + std::to_string(kT0));
  EXPECT_EQ(s.tool, "claude");
  EXPECT_EQ(s.repo, "api");
  EXPECT_EQ(s.stage, "执行中");

  // A later blank repo leaves the stored one; a blank stage too.
  AiSquadEventInput later = report(s.session_id, "");
  later.repo = "  ";
  later.stage = " ";
  // The report names the stored session by its derived id, so this is an update; its empty tool
  // leaves "claude" in place.
  AiSquadSession again = store.upsert_event_at(later, kT0 + 1);
  EXPECT_EQ(again.repo, "api");
  EXPECT_EQ(again.stage, "执行中");
  EXPECT_EQ(again.tool, "claude");

  // The last path component names the repo. A closing "." is skipped, so proj/./ gives proj, while
  // a path ending in ".." or without a name falls back to Workspace. Blanks inside a folder name
  // are kept.
  const std::vector<std::pair<std::string, std::string>> cwd_cases = {
      {"/home/me/api", "api"}, {"/", "Workspace"},  {"", "Workspace"},        {".", "Workspace"},
      {"a/..", "Workspace"},   {"proj/./", "proj"}, {" spaced ", " spaced "},
  };
  for (const auto& [cwd, repo] : cwd_cases) {
    // A separate id for each path makes each report a new session; otherwise a repo stored by an
    // earlier case would be carried over.
    AiSquadEventInput e = report("cwd" + cwd);
    e.source_cwd = cwd;
    EXPECT_EQ(store.upsert_event_at(e, kT0).repo, repo) << cwd;
  }
  // On a new session an empty stage is stored as given. The default text belongs to a stage that
  // is not set at all.
  AiSquadEventInput empty_stage = report("stage-empty");
  empty_stage.stage = "";
  EXPECT_EQ(store.upsert_event_at(empty_stage, kT0).stage, "");
}

TEST(AiSquadStore, ToolCallsAndPromotion) {
  AiSquadStore store;
  // Reports without status or count add one call each; the third promotes within 8 s.
  EXPECT_FALSE(store.upsert_event_at(report("r"), kT0).promoted);
  EXPECT_FALSE(store.upsert_event_at(report("r"), kT0 + 1).promoted);
  AiSquadSession third = store.upsert_event_at(report("r"), kT0 + 2);
  EXPECT_EQ(third.tool_calls, 3u);
  EXPECT_TRUE(third.promoted);

  // A reported count can raise the stored one but not lower it: 5 followed by 1 stays 5.
  AiSquadEventInput five = report("c");
  five.tool_calls = 5;
  store.upsert_event_at(five, kT0);
  AiSquadEventInput one = report("c");
  one.tool_calls = 1;
  EXPECT_EQ(store.upsert_event_at(one, kT0).tool_calls, 5u);
  AiSquadEventInput max = report("c");
  max.tool_calls = 4294967295u;
  EXPECT_EQ(store.upsert_event_at(max, kT0).tool_calls, 4294967295u);
  // A report without a count would add one call; at the largest 32-bit value the sum stays there
  // and does not wrap to 0.
  EXPECT_EQ(store.upsert_event_at(report("c"), kT0).tool_calls, 4294967295u);

  // Waiting promotes at once and sorts first; promotion never switches off.
  AiSquadSession waiting = store.upsert_event_at(with_status(report("w"), "waiting"), kT0);
  EXPECT_EQ(status_word(waiting.status), "needs_approval");
  EXPECT_TRUE(waiting.promoted);
  EXPECT_TRUE(store.upsert_event_at(with_status(report("w"), "idle"), kT0 + 1).promoted);
  store.upsert_event_at(with_status(report("w"), "waiting"), kT0 + 2);
  store.upsert_event_at(with_status(report("f"), "failed"), kT0);
  // Waiting comes before failed, and failed before the running sessions. All four are promoted by
  // now, c and r by their calls, so the quiet filter hides none. c stands before r although r had
  // the later report.
  EXPECT_EQ(ids(store.snapshot_at(kT0 + 3, true)), (std::vector<std::string>{"w", "f", "c", "r"}));
}

// Three calls promote the session even though its first report already completes it. It is still
// listed at 12 seconds and gone at 13.
TEST(AiSquadStore, CompletedPromotedSessionExpiresAfter13Seconds) {
  AiSquadStore store;
  AiSquadEventInput e = with_status(report("done"), "completed");
  e.tool_calls = 3;
  EXPECT_TRUE(store.upsert_event_at(e, kT0).promoted);
  EXPECT_EQ(ids(store.snapshot_at(kT0 + 12, true)), std::vector<std::string>{"done"});
  EXPECT_TRUE(store.snapshot_at(kT0 + 13, true).sessions.empty());
  // A promoted session that expires is not counted as a filtered short chat.
  EXPECT_EQ(store.filtered_short_chat_count(), 0u);
}

TEST(AiSquadStore, RunningSessionExpiresAfter121SecondsAndIsRefreshed) {
  AiSquadStore store;
  store.upsert_event_at(report("run"), kT0);
  // Hidden by the quiet filter, but the listing refreshes and promotes it at 8 s.
  AiSquadSnapshot early = store.snapshot_at(kT0 + 7, true);
  // The quiet filter hides the session but does not drop it, which is why it is still tracked.
  EXPECT_TRUE(early.sessions.empty());
  EXPECT_EQ(early.total_tracked, 1u);
  EXPECT_TRUE(store.snapshot_at(kT0 + 8, true).sessions.empty() == false);
  // The time since the start is worked out for each listing, with no new report needed. Listing
  // does not prolong a session's life: after listings at 7, 8 and 120 seconds it is still gone at
  // 121, counted from the report at kT0.
  AiSquadSnapshot late = store.snapshot_at(kT0 + 120, false);
  ASSERT_EQ(late.sessions.size(), 1u);
  EXPECT_EQ(late.sessions[0].elapsed_secs, 120u);
  EXPECT_EQ(store.snapshot_at(kT0 + 121, false).total_tracked, 0u);
}

TEST(AiSquadStore, SourceIsReplacedWholeAndDismissIsExact) {
  AiSquadStore store;
  AiSquadEventInput first = report("s");
  first.source_app = "Terminal";
  first.source_cwd = "/p";
  store.upsert_event_at(first, kT0);
  // A source with nothing but a blank app counts as no source and leaves the stored one.
  AiSquadEventInput blank_app = report("s");
  blank_app.source_app = "  ";
  EXPECT_EQ(store.upsert_event_at(blank_app, kT0).source.source_app, "Terminal");
  // One usable source field replaces the whole group, so app and folder are cleared and not mixed
  // with the new pid.
  AiSquadEventInput pid_only = report("s");
  pid_only.source_pid = 42;
  AiSquadSession replaced = store.upsert_event_at(pid_only, kT0);
  EXPECT_FALSE(replaced.source.source_app.has_value());
  EXPECT_FALSE(replaced.source.source_cwd.has_value());
  EXPECT_EQ(replaced.source.source_pid, 42);

  // The id is compared as given, without trimming, and the result tells whether a session was
  // removed.
  EXPECT_FALSE(store.remove(" s"));
  EXPECT_FALSE(store.remove("other"));
  EXPECT_TRUE(store.remove("s"));
  EXPECT_EQ(store.snapshot_at(kT0, false).total_tracked, 0u);
}

TEST(AiSquadStore, SessionJsonKeepsDeclaredOrder) {
  AiSquadStore store;
  AiSquadSession s = store.upsert_event_at(with_status(report("j"), "waiting"), kT0);
  // Compared as text, since parsing into nlohmann::json would sort the keys and lose the order
  // under test. Unset fields are written as null and not left out. Waiting explains promoted:true
  // beside toolCalls:0.
  EXPECT_EQ(
      json::write_text(s),
      R"({"sessionId":"j","tool":"claude","repo":"Workspace","stage":"执行中","status":"needs_approval",)"
      R"("prompt":null,"errorMsg":null,"boundTaskId":null,"startedAt":1700000000,"updatedAt":1700000000,)"
      R"("elapsedSecs":0,"promoted":true,"toolCalls":0,"source":{"sourceApp":null,"sourceBundleId":null,)"
      R"("sourceWindowTitle":null,"sourcePid":null,"sourceCwd":null}})");
}

TEST(AiSquadEventReader, RefusalsAndForms) {
  struct Case {
    std::string body;
    std::string error;
  };
  // Columns count from 1 and point at the last character read. A missing field shows at the
  // closing brace, column 12 of {"tool":"x"}; a repeated one at the end of its second key, 34; a
  // bad number at its last digit, so -1 starting at 41 gives 42.
  const std::vector<Case> cases = {
      {R"({"tool":"x"})", "missing field `sessionId` at line 1 column 12"},
      {R"({"sessionId":"x"})", "missing field `tool` at line 1 column 17"},
      {R"({"sessionId":"a","tool":"x","tool":"y"})", "duplicate field `tool` at line 1 column 34"},
      {R"({"sessionId":"a","tool":"x","toolCalls":-1})",
       "invalid value: integer `-1`, expected u32 at line 1 column 42"},
      {R"({"sessionId":"a","tool":"x","toolCalls":1.5})",
       "invalid type: floating point `1.5`, expected u32 at line 1 column 43"},
      {R"({"sessionId":"a","tool":"x","toolCalls":4294967296})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 50"},
      {R"({"sessionId":"a","tool":5})", "invalid type: integer `5`, expected a string at line 1 column 25"},
      {"7", "invalid type: integer `7`, expected struct AiSquadEventInput at line 1 column 1"},
      {R"(["a"])", "invalid length 1, expected struct AiSquadEventInput with 14 elements at line 1 column 5"},
      {R"(["a","t",null,null,null,null,null,null,null,null,null,null,null,null,null])",
       "invalid length 15, expected fewer elements in array at line 1 column 74"},
  };
  for (const auto& c : cases) {
    auto read = read_ai_squad_event(std::string_view(c.body));
    // A case that is wrongly accepted compares as "<accepted>" and fails with its body shown,
    // without asking a successful result for its error.
    EXPECT_EQ(read.ok() ? "<accepted>" : read.error(), c.error) << c.body;
  }
  // The array form lists fields by position. The id and the tool are enough, and the remaining 12
  // of the 14 stay unset.
  auto pair = read_ai_squad_event(std::string_view(R"(["id","tool"])"));
  ASSERT_TRUE(pair.ok());
  EXPECT_EQ(pair->session_id, "id");
  EXPECT_FALSE(pair->repo.has_value());

  // An already parsed value gives the same wording without line and column, as there is no text to
  // point into.
  auto from_value = read_ai_squad_event(nlohmann::json::array({"a"}));
  EXPECT_EQ(from_value.error(), "invalid length 1, expected struct AiSquadEventInput with 14 elements");
  nlohmann::json fifteen = nlohmann::json::array({"a", "t"});
  // Two strings and 13 nulls make 15 elements, one over the 14 fields; null is no excuse for the
  // surplus one.
  for (int i = 0; i < 13; ++i) fifteen.push_back(nullptr);
  auto surplus = read_ai_squad_event(fifteen);
  EXPECT_EQ(surplus.error(), "invalid length 15, expected fewer elements in array");
  // A null field reads the same as an absent one.
  auto nulls = read_ai_squad_event(nlohmann::json{{"sessionId", "a"}, {"tool", "t"}, {"repo", nullptr}});
  ASSERT_TRUE(nulls.ok());
  EXPECT_FALSE(nulls->repo.has_value());
}

}  // namespace
}  // namespace qm::api
