/*
 * Checks the JSON-RPC side of the MCP server at three levels: single lines through handle_line,
 * the tool definitions, and the whole serve_mcp loop over real pipes. Line tests mostly go through
 * answer, which parses a reply, while run_loop feeds bytes in and collects replies, diagnostics
 * and exit status. They share kNoServer, a client with no application behind it, so the outcomes
 * depend on the protocol code alone. Exact string comparisons pin compact output with sorted keys.
 */
#include "mcp_server/jsonrpc.h"
#include "mcp_server/stdio_loop.h"
#include "mcp_server/tool_definitions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace qm::mcp_server {
namespace {

using nlohmann::json;

// With this directory a tool call ends in APP_NOT_RUNNING, so tools/call can be tested with no
// application started.
const ai_service::AiHttpClient kNoServer{"/nonexistent-quillmere-dir"};

// Gives the parsed reply, or nullopt when the line calls for none. The loop ends each reply with a
// newline, so one inside a reply would split it in two for the reader.
std::optional<json> answer(const std::string& line) {
  const auto reply = handle_line(line, kNoServer);
  if (!reply) return std::nullopt;
  EXPECT_EQ(reply->find('\n'), std::string::npos);
  return json::parse(*reply);
}

TEST(McpProtocol, RepliesCarryTheIdUnchanged) {
  EXPECT_EQ(*handle_line(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", kNoServer),
            R"({"id":1,"jsonrpc":"2.0","result":{}})");
  EXPECT_EQ(answer(R"({"id":"abc","method":"ping"})")->at("id"), "abc");
  EXPECT_EQ(answer(R"({"id":null,"method":"ping","jsonrpc":"1.0"})")->at("id"), nullptr);
  EXPECT_EQ(answer(R"({"id":{"k":[1]},"method":"ping"})")->at("id"), json({{"k", {1}}}));
}

TEST(McpProtocol, InitializeEchoesAStringVersion) {
  EXPECT_EQ(*handle_line(R"({"id":1,"method":"initialize"})", kNoServer),
            R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":false}},)"
            R"("protocolVersion":"2024-11-05","serverInfo":{"name":"quillmere","version":"0.1.7"}}})");
  const auto version = [](const std::string& params) {
    return answer(R"({"id":1,"method":"initialize","params":)" + params + "}")
        ->at("result")
        .at("protocolVersion");
  };
  EXPECT_EQ(version(R"({"protocolVersion":"2025-06-18"})"), "2025-06-18");
  // An empty string is still a string and comes back as it is, while a number, or params that are
  // an array, fall back to 2024-11-05.
  EXPECT_EQ(version(R"({"protocolVersion":""})"), "");
  EXPECT_EQ(version(R"({"protocolVersion":5})"), "2024-11-05");
  EXPECT_EQ(version(R"([1])"), "2024-11-05");
}

TEST(McpProtocol, ErrorReplies) {
  struct Case {
    std::string line;
    json id;
    int code;
    std::string message_start;
  };
  // The second case is a complete object followed by more text. It fails as a whole, so the reply
  // carries a null id although id 1 came first. Method names are matched by exact case, hence
  // Tools/list is unknown. Params that are absent, an array, or hold a non-string name end in the
  // same -32602 message.
  const std::vector<Case> cases = {
      {"nope", nullptr, -32700, "Parse error: "},
      {R"({"id":1,"method":"ping"} {"id":2})", nullptr, -32700, "Parse error: "},
      {R"({"id":1})", 1, -32600, "Invalid Request: missing method"},
      {R"({"id":1,"method":5})", 1, -32600, "Invalid Request: missing method"},
      {R"({"id":1,"method":"Tools/list"})", 1, -32601, "Method not found: Tools/list"},
      {R"({"id":1,"method":"resources/list"})", 1, -32601, "Method not found: resources/list"},
      {R"({"id":1,"method":"tools/call","params":[]})", 1, -32602, "Invalid params: missing tool name"},
      {R"({"id":1,"method":"tools/call","params":{"name":7}})", 1, -32602,
       "Invalid params: missing tool name"},
      {R"({"id":1,"method":"tools/call"})", 1, -32602, "Invalid params: missing tool name"},
  };
  for (const auto& c : cases) {
    const auto reply = answer(c.line);
    ASSERT_TRUE(reply) << c.line;
    EXPECT_EQ(reply->at("id"), c.id) << c.line;
    EXPECT_EQ(reply->at("jsonrpc"), "2.0");
    EXPECT_EQ(reply->at("error").at("code"), c.code) << c.line;
    EXPECT_TRUE(reply->at("error").at("message").get<std::string>().starts_with(c.message_start)) << c.line;
  }
  EXPECT_EQ(jsonrpc_error("x", -32601, "m"),
            R"({"error":{"code":-32601,"message":"m"},"id":"x","jsonrpc":"2.0"})");
}

// Covers three reasons for silence: the line is not an object, which includes batches; the object
// has no id, even if its method is invalid or is a tools/call; or the method begins with
// notifications/, which wins over a present id.
TEST(McpProtocol, SomeMessagesGetNoReply) {
  for (const std::string line :
       {R"([])", R"([{"id":1,"method":"ping"},{"id":2,"method":"ping"}])", R"("ping")", "42",
        R"({"method":"ping"})", R"({"method":5})",
        R"({"method":"tools/call","params":{"name":"create_task","arguments":{"title":"x"}}})",
        R"({"id":1,"method":"notifications/initialized"})", R"({"method":"notifications/cancelled"})"}) {
    EXPECT_FALSE(handle_line(line, kNoServer)) << line;
  }
}

// A failing tool still yields a JSON-RPC result, with isError set and the code in square brackets
// at the start of the text. The error member is kept for faults in the request, as in
// ErrorReplies.
TEST(McpProtocol, ToolCallsReportTheirFailuresInsideTheResult) {
  const auto reply = answer(R"({"id":9,"method":"tools/call","params":{"name":"list_tasks"}})");
  ASSERT_TRUE(reply);
  const json& result = reply->at("result");
  EXPECT_EQ(result.at("isError"), true);
  EXPECT_EQ(result.at("content").size(), 1u);
  EXPECT_EQ(result.at("content")[0].at("type"), "text");
  EXPECT_TRUE(result.at("content")[0].at("text").get<std::string>().starts_with("[APP_NOT_RUNNING] "));
  const auto unknown = answer(R"({"id":9,"method":"tools/call","params":{"name":" list_tasks"}})");
  EXPECT_EQ(unknown->at("result").at("content")[0].at("text"), "[UNKNOWN_TOOL] Unknown tool:  list_tasks");
}

// The index lookups further down rely on the order checked here: 3 is batch_create_tasks, 4
// update_task, 8 defer_task and 12 notify_task. Moving a tool means changing the list and these
// indexes together.
TEST(McpTools, DefinitionsAreThirteenObjectSchemasInOrder) {
  const json& tools = mcp_tool_definitions();
  std::vector<std::string> names;
  for (const auto& tool : tools) {
    names.push_back(tool.at("name"));
    EXPECT_EQ(tool.size(), 3u);
    EXPECT_EQ(tool.at("inputSchema").at("type"), "object") << tool.at("name");
    EXPECT_TRUE(tool.at("description").is_string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"list_tasks", "get_daily_summary", "create_task",
                                             "batch_create_tasks", "update_task", "complete_task",
                                             "soft_delete_task", "restore_task", "defer_task", "add_subtask",
                                             "toggle_subtask", "delete_subtask", "notify_task"}));
  const json& update = tools[4].at("inputSchema");
  EXPECT_EQ(update.at("properties").at("estimatedMin").at("type"), json({"integer", "null"}));
  EXPECT_EQ(update.at("properties").at("notes").at("type"), json({"string", "null"}));
  EXPECT_EQ(update.at("properties").at("title").at("type"), "string");
  EXPECT_EQ(update.at("required"), json({"id"}));
  EXPECT_FALSE(tools[0].at("inputSchema").contains("required"));
  EXPECT_EQ(tools[8].at("inputSchema").at("required"), json({"id", "mode"}));
  EXPECT_EQ(tools[8].at("inputSchema").at("properties").at("mode").at("enum"),
            json({"today", "tomorrow", "plus_1h", "+1h"}));
  const json& item = tools[3].at("inputSchema").at("properties").at("tasks").at("items");
  EXPECT_EQ(item.at("type"), "object");
  EXPECT_EQ(item.at("required"), json({"title"}));
  EXPECT_EQ(item.at("properties").at("subtasks"), json({{"type", "array"}, {"items", {{"type", "string"}}}}));
  const json& notify = tools[12].at("inputSchema").at("properties");
  EXPECT_EQ(notify.at("state"), json({{"type", "string"},
                                      {"enum", {"focusing", "waiting", "needs_attention"}},
                                      {"default", "needs_attention"}}));
  EXPECT_EQ(notify.at("autoFocus"), json({{"type", "boolean"}, {"default", true}}));
  EXPECT_EQ(notify.at("sourcePid"), json({{"type", "integer"}}));
  EXPECT_EQ(answer(R"({"id":1,"method":"tools/list","params":{"cursor":"x"}})")->at("result").at("tools"),
            tools);
}

// Runs the loop over a real pipe and gives the exit status, the replies and the diagnostics.
struct LoopRun {
  int status;
  std::string out;
  std::string diagnostics;
};

// Two helper threads keep both pipes moving while serve_mcp runs on this thread, since a pipe
// holds a limited amount and a full one blocks its writer. Only drain touches run.out until it is
// joined, so the string needs no lock.
LoopRun run_loop(const std::string& input) {
  int in[2];
  int out[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(pipe(out), 0);
  std::thread feeder([&] {
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(in[1]);
  });
  std::ostringstream diagnostics;
  LoopRun run{0, "", ""};
  std::thread drain([&] {
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(out[0], buf, sizeof buf)) > 0) run.out.append(buf, static_cast<std::size_t>(n));
  });
  run.status = serve_mcp(in[0], out[1], diagnostics, kNoServer);
  // Must come before drain is joined: its read returns 0 only once the last write end is closed.
  close(out[1]);
  feeder.join();
  drain.join();
  close(in[0]);
  close(out[0]);
  run.diagnostics = diagnostics.str();
  return run;
}

TEST(McpLoop, ReadsLinesUntilTheEndOfInput) {
  // Mixes an empty line, a line of blanks, a CRLF ending, a leading tab, trailing spaces and a
  // last line with no newline. The blank lines get no reply and the rest are answered in order.
  const auto run = run_loop(
      "\n   \n{\"id\":1,\"method\":\"ping\"}\r\n\t{\"id\":2,\"method\":\"ping\"}  "
      "\n{\"id\":3,\"method\":\"ping\"}");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
            "{\"id\":3,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
  EXPECT_EQ(run.diagnostics, "");
  EXPECT_EQ(run_loop("").status, 0);
}

// The byte 0xff cannot occur in UTF-8. The loop ends there with status 1, so request 3 goes
// unanswered, while the reply to request 1 is already written.
TEST(McpLoop, StopsAtALineThatIsNotUtf8) {
  const auto run = run_loop(
      "{\"id\":1,\"method\":\"ping\"}\n{\"id\":\"\xff\",\"method\":\"ping\"}\n{\"id\":3,\"method\":\"ping\"}"
      "\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
  EXPECT_TRUE(run.diagnostics.starts_with("[quillmere-mcp] stdin read error: ")) << run.diagnostics;
}

TEST(McpLoop, AClosedOutputIsAWriteError) {
  // By default, writing to a pipe with no reader would kill the test process; with the signal
  // ignored, the write returns an error that serve_mcp can report. The setting is process-wide and
  // outlasts this test.
  std::signal(SIGPIPE, SIG_IGN);
  int in[2];
  int out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);
  const std::string input = "{\"id\":1,\"method\":\"ping\"}\n";
  ASSERT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(in[1]);
  std::ostringstream diagnostics;
  EXPECT_EQ(serve_mcp(in[0], out[1], diagnostics, kNoServer), 1);
  EXPECT_TRUE(diagnostics.str().starts_with("[quillmere-mcp] stdout write error: ")) << diagnostics.str();
  close(in[0]);
  close(out[1]);
}

}  // namespace
}  // namespace qm::mcp_server
