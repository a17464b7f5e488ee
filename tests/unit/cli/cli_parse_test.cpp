/*
 * Checks how command words become HTTP requests and which error each faulty word list gives. The
 * request tests call the parse functions directly and compare method, path and body, while the
 * refusal and help tests go through execute_cli_with_stdin with a client that cannot find a
 * server. An error code therefore shows how far a command got: INVALID_ARGS means it stopped at
 * its arguments, APP_NOT_RUNNING that it tried to send. Batch input comes from injected readers or
 * a temporary file, so the real standard input is not touched.
 */
#include "ai_service/ai_http_client.h"
#include "cli/execute_cli.h"
#include "cli/task_commands.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace qm::cli {
namespace {

using nlohmann::json;

// A client whose data folder has no discovery file: any request fails with APP_NOT_RUNNING,
// so a command that gets that far has passed its argument checks.
const ai_service::AiHttpClient kNoServer{"/nonexistent-quillmere-dir"};

// Runs the whole path from words to outcome. The reader captures stdin_text by reference, which
// holds because the call finishes before run returns; it must not be kept for later use.
CliResult<std::string> run(const Words& words, const std::string& stdin_text = "") {
  return execute_cli_with_stdin(words, kNoServer, [&]() -> Result<std::string> { return stdin_text; });
}

// In the table the first word is the command itself, and the loop splits it off before parsing. A
// body of nullopt expects a request with no body at all, which differs from json::object(), the
// empty body that an update without flags sends.
struct RequestCase {
  Words words;  // after the command word
  std::string method;
  std::string path;
  std::optional<json> body;
};

// Picks the parser by name and passes false for the JSON switch, since the callers give words
// without --json. Whatever matches no name goes to parse_defer, so a new command needs its own
// line here or its cases will be parsed as defer.
CliResult<CliRequest> parse(const std::string& command, const Words& rest) {
  if (command == "add") return parse_add(rest, false);
  if (command == "update") return parse_update(rest, false);
  if (command == "list") return parse_list(rest, false);
  if (command == "summary") return parse_summary(rest, false);
  if (command == "status") return parse_status(rest, false);
  if (command == "done") return parse_done(rest, false);
  if (command == "delete") return parse_delete(rest, false);
  if (command == "restore") return parse_restore(rest, false);
  return parse_defer(rest, false);
}

TEST(CliCommands, BuildTheirRequests) {
  // Repeated flags differ by command: add keeps the last --priority but gathers each --subtask,
  // list sends every repeat in the order given, and summary keeps the last date, so a then an
  // empty value gives date= with nothing after it. A flag takes the next word even if it looks
  // like a flag, so --notes --due stores the text --due. In update, the word null clears the
  // estimate, notes and start, but stays plain text for title and date. Ids are percent-encoded,
  // so a/b c becomes a%2Fb%20c and cannot add a path segment.
  const std::vector<RequestCase> cases = {
      {{"add", "Write report", "--priority", "P1", "--est", "30", "--date", "2025-03-01"},
       "POST",
       "/api/v1/tasks",
       json{{"title", "Write report"},
            {"priority", "P1"},
            {"estimatedMin", 30},
            {"scheduledDate", "2025-03-01"}}},
      {{"add", "--est", "+30", "  x  "}, "POST", "/api/v1/tasks", json{{"title", "x"}, {"estimatedMin", 30}}},
      {{"add", "x", "--est", "-5", "--subtask", "a", "--subtask", "b", "--notes", "--due"},
       "POST",
       "/api/v1/tasks",
       json{{"title", "x"}, {"estimatedMin", -5}, {"subtasks", {"a", "b"}}, {"notes", "--due"}}},
      {{"add", "x", "--start", "s", "--due", "d", "--priority", "P0", "--priority", "P3"},
       "POST",
       "/api/v1/tasks",
       json{{"title", "x"}, {"startAt", "s"}, {"dueAt", "d"}, {"priority", "P3"}}},
      {{"update", "abc"}, "PATCH", "/api/v1/tasks/abc", json::object()},
      {{"update", "--est", "null", "abc", "--notes", "null"},
       "PATCH",
       "/api/v1/tasks/abc",
       json{{"estimatedMin", nullptr}, {"notes", nullptr}}},
      {{"update", "abc", "--title", "null", "--date", "null", "--start", "null", "--due",
        "2025-01-01T00:00:00Z"},
       "PATCH",
       "/api/v1/tasks/abc",
       json{{"title", "null"},
            {"scheduledDate", "null"},
            {"startAt", nullptr},
            {"dueAt", "2025-01-01T00:00:00Z"}}},
      {{"update", "a/b c", "--est", "7", "--priority", "P1"},
       "PATCH",
       "/api/v1/tasks/a%2Fb%20c",
       json{{"estimatedMin", 7}, {"priority", "P1"}}},
      {{"list"}, "GET", "/api/v1/tasks", std::nullopt},
      {{"list", "--status", "pending", "--status", "completed"},
       "GET",
       "/api/v1/tasks?status=pending&status=completed",
       std::nullopt},
      {{"list", "--include-deleted", "--include-deleted"},
       "GET",
       "/api/v1/tasks?include_deleted=true&include_deleted=true",
       std::nullopt},
      {{"list", "-q", "write report", "--date", "2025-03-01", "--priority", "P1", "--query", "周"},
       "GET",
       "/api/v1/tasks?q=write%20report&date=2025-03-01&priority=P1&q=%E5%91%A8",
       std::nullopt},
      {{"summary"}, "GET", "/api/v1/summary", std::nullopt},
      {{"summary", "--date=2025-03-01"}, "GET", "/api/v1/summary?date=2025-03-01", std::nullopt},
      {{"summary", "--date", "2025-03-01"}, "GET", "/api/v1/summary?date=2025-03-01", std::nullopt},
      {{"summary", "--date", "a", "--date="}, "GET", "/api/v1/summary?date=", std::nullopt},
      {{"status"}, "GET", "/api/v1/health", std::nullopt},
      {{"done", "abc"}, "POST", "/api/v1/tasks/abc/complete", json{{"completed", true}}},
      {{"done", "--undo", "abc", "--undo"}, "POST", "/api/v1/tasks/abc/complete", json{{"completed", false}}},
      {{"delete", "abc"}, "POST", "/api/v1/tasks/abc/delete", std::nullopt},
      {{"restore", ""}, "POST", "/api/v1/tasks//restore", std::nullopt},
      {{"defer", "abc", "soon"}, "POST", "/api/v1/tasks/abc/defer", json{{"mode", "soon"}}},
      {{"defer", "-x", "+1h"}, "POST", "/api/v1/tasks/-x/defer", json{{"mode", "+1h"}}},
  };
  for (const auto& c : cases) {
    const Words rest(c.words.begin() + 1, c.words.end());
    const auto request = parse(c.words.front(), rest);
    // Stops at the first refused case, so value() below is read only from a success; the message
    // names the words that failed.
    ASSERT_TRUE(request.ok()) << ::testing::PrintToString(c.words) << ": " << request.error().message;
    EXPECT_EQ(request.value().method, c.method) << ::testing::PrintToString(c.words);
    EXPECT_EQ(request.value().path, c.path) << ::testing::PrintToString(c.words);
    EXPECT_EQ(request.value().body, c.body) << ::testing::PrintToString(c.words);
  }
}

TEST(CliCommands, RefuseFaultyWordsBeforeAnyRequest) {
  struct Case {
    Words words;
    std::string code;
    std::string message;
  };
  // The switch --json is removed before the flags are read: in add --notes --json x, the notes
  // take x and no title is left, hence the usage message. Flag values are checked while reading,
  // so add --est 1.5 reports the number rather than the missing title, whereas update --est 5
  // passes that check and then lacks its id. The number 9223372036854775808 is one above the
  // largest signed 64-bit value. Only summary accepts the --date=value form; add treats it as an
  // unknown flag.
  const std::vector<Case> cases = {
      {{"--version"},
       "UNKNOWN_COMMAND",
       "Unknown subcommand: --version. Run `quillmere cli help` for usage."},
      {{"LIST"}, "UNKNOWN_COMMAND", "Unknown subcommand: LIST. Run `quillmere cli help` for usage."},
      {{"--date", "2025-03-01", "summary"},
       "UNKNOWN_COMMAND",
       "Unknown subcommand: --date. Run `quillmere cli help` for usage."},
      {{"add"}, "INVALID_ARGS", "Usage: add <title> [flags]"},
      {{"add", "   "}, "INVALID_ARGS", "Usage: add <title> [flags]"},
      {{"add", "--notes", "--json", "x"}, "INVALID_ARGS", "Usage: add <title> [flags]"},
      {{"add", "Buy", "milk"}, "INVALID_ARGS", "Unexpected extra positional argument: milk"},
      {{"add", "-x"}, "INVALID_ARGS", "Unknown add flag: -x"},
      {{"add", "x", "--est"}, "INVALID_ARGS", "Flag --est requires a value"},
      {{"add", "--est", "1.5"}, "INVALID_ARGS", "Invalid --est integer: 1.5"},
      {{"add", "x", "--est", "+"}, "INVALID_ARGS", "Invalid --est integer: +"},
      {{"add", "x", "--est", "9223372036854775808"},
       "INVALID_ARGS",
       "Invalid --est integer: 9223372036854775808"},
      {{"add", "x", "--date=2025-03-01"}, "INVALID_ARGS", "Unknown add flag: --date=2025-03-01"},
      {{"update"}, "INVALID_ARGS", "Usage: update <id> [flags]"},
      {{"update", "--est", "5"}, "INVALID_ARGS", "Usage: update <id> [flags]"},
      {{"update", "a", "--est", "five"}, "INVALID_ARGS", "Invalid --est value: five"},
      {{"update", "a", "--subtask", "x"}, "INVALID_ARGS", "Unknown update flag: --subtask"},
      {{"update", "a", "b"}, "INVALID_ARGS", "Unexpected extra positional argument: b"},
      {{"list", "-q", "a", "b"}, "INVALID_ARGS", "Unknown list flag: b"},
      {{"list", "-q"}, "INVALID_ARGS", "Flag -q requires a value"},
      {{"list", "--query"}, "INVALID_ARGS", "Flag --query requires a value"},
      {{"summary", "x"}, "INVALID_ARGS", "Unexpected argument: x"},
      {{"summary", "--date"}, "INVALID_ARGS", "Flag --date requires a value"},
      {{"status", "now"}, "INVALID_ARGS", "status takes no extra arguments"},
      {{"done", "--undo"}, "INVALID_ARGS", "Usage: done <id> [--undo]"},
      {{"done", "a", "b"}, "INVALID_ARGS", "Unexpected argument: b"},
      {{"done", "a", "-u"}, "INVALID_ARGS", "Unknown done flag: -u"},
      {{"delete", "-abc"}, "INVALID_ARGS", "Usage: delete <id>"},
      {{"delete", "a", "b"}, "INVALID_ARGS", "Usage: delete <id>"},
      {{"restore"}, "INVALID_ARGS", "Usage: restore <id>"},
      {{"defer", "abc"}, "INVALID_ARGS", "Usage: defer <id> <today|tomorrow|plus_1h|+1h>"},
      {{"batch-add"}, "INVALID_ARGS", "Usage: batch-add --stdin | --file <path>"},
      {{"batch-add", "--stdin", "x"}, "INVALID_ARGS", "Unknown batch-add argument: x"},
      {{"batch-add", "--file"}, "INVALID_ARGS", "Flag --file requires a value"},
      {{"subtask"}, "INVALID_ARGS", "Usage: subtask <add|toggle|delete> ..."},
      {{"subtask", "add", "t1", "title", "more"}, "INVALID_ARGS", "Usage: subtask add <task_id> <title>"},
      {{"subtask", "toggle"}, "INVALID_ARGS", "Usage: subtask toggle <subtask_id>"},
      {{"subtask", "delete", "a", "b"}, "INVALID_ARGS", "Usage: subtask delete <subtask_id>"},
      {{"subtask", "rename", "x"}, "INVALID_ARGS", "Unknown subtask subcommand: rename"},
      {{"notify", "a", "b"}, "INVALID_ARGS", "Unexpected extra positional argument: b"},
      // Well-formed words reach the request, which fails without a running application.
      {{"status"}, "APP_NOT_RUNNING", "Quillmere 桌面端未运行或未开启 AI 接口，请先打开Quillmere"},
      {{"defer", "abc", "soon"},
       "APP_NOT_RUNNING",
       "Quillmere 桌面端未运行或未开启 AI 接口，请先打开Quillmere"},
  };
  for (const auto& c : cases) {
    const auto outcome = run(c.words);
    ASSERT_FALSE(outcome.ok()) << ::testing::PrintToString(c.words);
    EXPECT_EQ(outcome.error().code, c.code) << ::testing::PrintToString(c.words);
    EXPECT_EQ(outcome.error().message, c.message) << ::testing::PrintToString(c.words);
    // Errors must carry the output mode too, or a caller that asked for JSON would get plain text
    // on failure. The expected mode is worked out from the words, so new cases need no extra
    // field.
    const bool json_word = std::find(c.words.begin(), c.words.end(), "--json") != c.words.end();
    EXPECT_EQ(outcome.error().json, json_word);
  }
}

TEST(CliCommands, JsonSwitchMayStandAnywhere) {
  // With the switch taken out, Buy is the title and milk the surplus word, the same as without it.
  const auto outcome = run({"add", "--json", "Buy", "milk"});
  ASSERT_FALSE(outcome.ok());
  EXPECT_TRUE(outcome.error().json);
  EXPECT_EQ(
      outcome.error().format_output(),
      R"({"error":{"code":"INVALID_ARGS","message":"Unexpected extra positional argument: milk"},"ok":false})");
  EXPECT_EQ(CliError::invalid_args("m", false).format_output(), "[INVALID_ARGS] m");
}

TEST(CliHelp, PrintsTheHelpForEveryHelpWord) {
  // No words at all also counts as asking for help, and words after help are ignored, even an
  // unknown flag such as --x.
  for (const Words& words : std::vector<Words>{{}, {"help"}, {"--help"}, {"-h"}, {"help", "list", "--x"}}) {
    const auto outcome = run(words);
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome.value().starts_with(
        "Quillmere CLI (talks to running Quillmere desktop app via local HTTP API)\n"));
    EXPECT_TRUE(outcome.value().ends_with("\n  help"));
  }
  // The switch alone leaves an empty word list, so it gives the help inside the JSON envelope.
  // Line breaks in the help are escaped there, which keeps the output on one line.
  const auto json_help = run({"--json"});
  ASSERT_TRUE(json_help.ok());
  const json parsed = json::parse(json_help.value());
  EXPECT_EQ(parsed["ok"], true);
  EXPECT_EQ(parsed["data"].size(), 1u);
  EXPECT_EQ(parsed["data"]["help"], run({}).value());
  EXPECT_TRUE(json_help.value().starts_with(R"({"data":{"help":"Quillmere CLI)"));
  EXPECT_EQ(json_help.value().find('\n'), std::string::npos);
}

TEST(CliBatchAdd, ReadsTheFileBeforeStandardInput) {
  const qm::testing::TempDir tmp;
  const std::filesystem::path& dir = tmp.path();
  const auto file = (dir / "tasks.json").string();
  std::ofstream(file) << R"({"tasks":[{"title":"a"}]})";
  // Fails the test if it is called, which proves that --file wins even when --stdin comes first,
  // and that a missing file is reported without falling back to standard input.
  const StdinReader never = []() -> Result<std::string> {
    ADD_FAILURE() << "standard input read";
    return std::string();
  };
  const auto from_file = parse_batch_add({"--stdin", "--file", file}, false, never);
  ASSERT_TRUE(from_file.ok());
  EXPECT_EQ(from_file.value().path, "/api/v1/tasks/batch");
  EXPECT_EQ(from_file.value().body, json::parse(R"({"tasks":[{"title":"a"}]})"));

  // Any single JSON value is accepted, with blanks around it; the parser does not demand an object
  // or a tasks key.
  const auto stdin_number = parse_batch_add({"--stdin"}, false, [] { return Result<std::string>(" 42 \n"); });
  ASSERT_TRUE(stdin_number.ok());
  EXPECT_EQ(stdin_number.value().body, json(42));

  const auto missing = parse_batch_add({"--file", (dir / "none.json").string()}, false, never);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, "INVALID_ARGS");
  EXPECT_TRUE(missing.error().message.starts_with("Failed to read " + (dir / "none.json").string() + ": "));

  // Empty input is not valid JSON and is refused, as are two values in a row, so nothing after the
  // first value is silently dropped.
  const auto empty = parse_batch_add({"--stdin"}, false, [] { return Result<std::string>(""); });
  ASSERT_FALSE(empty.ok());
  EXPECT_TRUE(empty.error().message.starts_with("Invalid JSON input: "));
  const auto two = parse_batch_add({"--stdin"}, false, [] { return Result<std::string>("[] []"); });
  EXPECT_FALSE(two.ok());

  // A failing reader gives IO_ERROR with the reader's own message appended, unlike an unreadable
  // file, which counts as INVALID_ARGS.
  const auto broken =
      parse_batch_add({"--stdin"}, true, [] { return Result<std::string>(err("Bad file descriptor")); });
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().code, "IO_ERROR");
  EXPECT_EQ(broken.error().message, "Failed to read stdin: Bad file descriptor");
  std::filesystem::remove_all(dir);
}

TEST(CliSubtask, BuildsItsRequests) {
  // The title keeps its outer blanks here, whereas the add command trims them; the blank in the
  // task id is encoded as %20.
  const auto add = parse_subtask({"add", "t 1", " title "}, false);
  ASSERT_TRUE(add.ok());
  EXPECT_EQ(add.value().path, "/api/v1/tasks/t%201/subtasks");
  EXPECT_EQ(add.value().body, json({{"title", " title "}}));
  // An id may start with a dash, as subtask has no flags of its own at this point. The toggle
  // sends no body, so the request does not say which state is wanted.
  const auto toggle = parse_subtask({"toggle", "-s"}, false);
  ASSERT_TRUE(toggle.ok());
  EXPECT_EQ(toggle.value().method, "POST");
  EXPECT_EQ(toggle.value().path, "/api/v1/subtasks/-s/toggle");
  EXPECT_FALSE(toggle.value().body);
  const auto del = parse_subtask({"delete", "s1"}, false);
  ASSERT_TRUE(del.ok());
  EXPECT_EQ(del.value().method, "DELETE");
  EXPECT_EQ(del.value().path, "/api/v1/subtasks/s1");
}

}  // namespace
}  // namespace qm::cli
