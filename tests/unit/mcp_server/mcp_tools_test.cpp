/*
 * Checks how dispatch_tool_call turns a tool name and its JSON arguments into either a refusal or
 * one HTTP request to the application. Refusals run against kNoServer, where no request can
 * succeed. For the rest, the fixture's sent starts a one-answer server, writes the api.json that
 * leads the client to it, makes the call and hands back the request line and body for comparison.
 * The last test looks at the other direction, from the server's reply to the tool's text.
 */
#include "../ai_service/fake_http_server.h"
#include "mcp_server/tool_dispatch.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qm::mcp_server {
namespace {

using nlohmann::json;
using testing_support::FakeHttpServer;

// A call that slipped past the argument checks would come back with a code such as APP_NOT_RUNNING
// instead of INVALID_PARAMS, so the text comparison shows that the refusal came first.
const ai_service::AiHttpClient kNoServer{"/nonexistent-quillmere-dir"};

std::string text_of(const json& result) { return result.at("content")[0].at("text"); }

TEST(McpTools, RefuseBadArgumentsBeforeAnyRequest) {
  struct Case {
    std::string tool;
    json args;
    std::string text;
  };
  // A required string that is blank or of another type is reported as missing, and arguments that
  // are null or an array act like an empty object. A present but null completed is refused, while
  // leaving it out is allowed. For batches the first bad entry is named by its index: entries 1
  // and 2 are both bad in the three-entry case, and tasks[1] is reported.
  const std::vector<Case> cases = {
      {"create_task", json::object(), "[INVALID_PARAMS] Missing required string parameter: title"},
      {"create_task", {{"title", "  "}}, "[INVALID_PARAMS] Missing required string parameter: title"},
      {"create_task", {{"title", 5}}, "[INVALID_PARAMS] Missing required string parameter: title"},
      {"update_task", json::array(), "[INVALID_PARAMS] Missing required string parameter: id"},
      {"update_task", nullptr, "[INVALID_PARAMS] Missing required string parameter: id"},
      {"complete_task", {{"completed", "x"}}, "[INVALID_PARAMS] Missing required string parameter: id"},
      {"complete_task",
       {{"id", "a"}, {"completed", nullptr}},
       "[INVALID_PARAMS] Parameter 'completed' must be a boolean"},
      {"complete_task",
       {{"id", "a"}, {"completed", "false"}},
       "[INVALID_PARAMS] Parameter 'completed' must be a boolean"},
      {"batch_create_tasks", json::object(), "[INVALID_PARAMS] Missing required array parameter: tasks"},
      {"batch_create_tasks", nullptr, "[INVALID_PARAMS] Missing required array parameter: tasks"},
      {"batch_create_tasks",
       {{"tasks", json::object()}},
       "[INVALID_PARAMS] Missing required array parameter: tasks"},
      {"batch_create_tasks", {{"tasks", json::array()}}, "[INVALID_PARAMS] tasks array cannot be empty"},
      {"batch_create_tasks",
       {{"tasks", {{{"title", "a"}}, {{"title", " "}}, "x"}}},
       "[INVALID_PARAMS] tasks[1].title must be a non-empty string"},
      {"batch_create_tasks",
       {{"tasks", {"bare"}}},
       "[INVALID_PARAMS] tasks[0].title must be a non-empty string"},
      {"defer_task", {{"id", "a"}}, "[INVALID_PARAMS] Missing required string parameter: mode"},
      {"add_subtask", {{"title", "t"}}, "[INVALID_PARAMS] Missing required string parameter: taskId"},
      {"add_subtask", {{"taskId", "t"}}, "[INVALID_PARAMS] Missing required string parameter: title"},
      {"soft_delete_task", {{"id", true}}, "[INVALID_PARAMS] Missing required string parameter: id"},
      {"restore_task", json::object(), "[INVALID_PARAMS] Missing required string parameter: id"},
      {"toggle_subtask", {{"id", "x"}}, "[INVALID_PARAMS] Missing required string parameter: subtaskId"},
      {"delete_subtask", json::object(), "[INVALID_PARAMS] Missing required string parameter: subtaskId"},
      {"Create_task", {{"title", "x"}}, "[UNKNOWN_TOOL] Unknown tool: Create_task"},
      {"create_task ", {{"title", "x"}}, "[UNKNOWN_TOOL] Unknown tool: create_task "},
  };
  for (const auto& c : cases) {
    const json result = dispatch_tool_call(kNoServer, c.tool, c.args).to_json();
    EXPECT_EQ(result.at("isError"), true) << c.tool << " " << c.args;
    EXPECT_EQ(text_of(result), c.text) << c.tool << " " << c.args;
  }
}

class McpToolRequests : public ::testing::Test {
 protected:
  // Calls the tool against a server that answers `data`; gives the request line and body sent.
  std::pair<std::string, std::string> sent(
      const std::string& tool, const json& args, json* result = nullptr,
      const std::string& body = R"({"data":{"a":"完","b":1},"ok":true})") {
    // Content-Length counts bytes, as size() does: the character 完 in the default body takes
    // three.
    FakeHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                          body);
    // Written anew on each call because each server has its own port. The stream is a temporary,
    // so it is flushed and closed at the end of this statement, before the client reads the file.
    std::ofstream(dir_ / "api.json") << json{
        {"host", "127.0.0.1"},
        {"port", server.port()},
        {"token", "t"},
        {"pid", 1},
        {"version", "0.1.7"}}.dump();
    const json r = dispatch_tool_call(ai_service::AiHttpClient(dir_), tool, args).to_json();
    if (result) *result = r;
    const std::string& request = server.request();
    const auto line_end = request.find("\r\n");
    // The body starts after the blank line, four characters past this position; a request without
    // a body gives an empty string.
    const auto head_end = request.find("\r\n\r\n");
    return {request.substr(0, line_end), request.substr(head_end + 4)};
  }

  // Must stay declared before dir_, which is initialised from its path.
  qm::testing::TempDir tmp_;
  const std::filesystem::path dir_ = tmp_.path();
};

// Query parameters come out in a fixed order whatever the order of the arguments: date, status,
// priority, q, include_deleted. Blank or non-string filters are dropped, and includeDeleted counts
// only as a real boolean, not as the string "true". Values are percent-encoded by UTF-8 byte, so 周
// becomes %E5%91%A8, and an id is trimmed and its slash encoded, so " a/b " becomes a%2Fb and
// stays one path segment.
TEST_F(McpToolRequests, BuildTheirPathsAndBodies) {
  struct Case {
    std::string tool;
    json args;
    std::string line;
    std::string body;
  };
  // Bodies differ by tool. create_task passes its arguments on untouched, with unknown keys and
  // the spaces in " x ", while add_subtask and defer_task send trimmed values. update_task leaves
  // out id and status but keeps an explicit null. notify_task trims taskId for the path only, and
  // without a string taskId it goes to the focus route.
  const std::vector<Case> cases = {
      {"list_tasks", json::object(), "GET /api/v1/tasks HTTP/1.1", ""},
      {"list_tasks",
       {{"status", "pending"}, {"query", "周报"}},
       "GET /api/v1/tasks?status=pending&q=%E5%91%A8%E6%8A%A5 HTTP/1.1",
       ""},
      {"list_tasks",
       {{"includeDeleted", true},
        {"query", "q"},
        {"priority", "P1"},
        {"status", "x"},
        {"date", " 2025-03-01 "}},
       "GET /api/v1/tasks?date=2025-03-01&status=x&priority=P1&q=q&include_deleted=true HTTP/1.1",
       ""},
      {"list_tasks", {{"includeDeleted", "true"}, {"date", "  "}}, "GET /api/v1/tasks HTTP/1.1", ""},
      {"list_tasks", json::array(), "GET /api/v1/tasks HTTP/1.1", ""},
      {"get_daily_summary", {{"date", 42}}, "GET /api/v1/summary HTTP/1.1", ""},
      {"get_daily_summary", {{"date", "2025-03-01"}}, "GET /api/v1/summary?date=2025-03-01 HTTP/1.1", ""},
      {"create_task",
       {{"title", " x "}, {"estimatedMin", "30"}, {"extra", 1}},
       "POST /api/v1/tasks HTTP/1.1",
       R"({"estimatedMin":"30","extra":1,"title":" x "})"},
      {"batch_create_tasks",
       {{"tasks", {{{"title", "a"}, {"p", 1}}}}},
       "POST /api/v1/tasks/batch HTTP/1.1",
       R"({"tasks":[{"p":1,"title":"a"}]})"},
      {"update_task",
       {{"id", " a/b "}, {"notes", nullptr}, {"status", "completed"}},
       "PATCH /api/v1/tasks/a%2Fb HTTP/1.1",
       R"({"notes":null})"},
      {"update_task", {{"id", "a"}}, "PATCH /api/v1/tasks/a HTTP/1.1", "{}"},
      {"complete_task", {{"id", "a"}}, "POST /api/v1/tasks/a/complete HTTP/1.1", R"({"completed":true})"},
      {"complete_task",
       {{"id", "a"}, {"completed", false}},
       "POST /api/v1/tasks/a/complete HTTP/1.1",
       R"({"completed":false})"},
      {"soft_delete_task", {{"id", "a b"}}, "POST /api/v1/tasks/a%20b/delete HTTP/1.1", ""},
      {"restore_task", {{"id", "a"}}, "POST /api/v1/tasks/a/restore HTTP/1.1", ""},
      {"defer_task",
       {{"id", "a"}, {"mode", " next week "}},
       "POST /api/v1/tasks/a/defer HTTP/1.1",
       R"({"mode":"next week"})"},
      {"add_subtask",
       {{"taskId", "t"}, {"title", " s "}},
       "POST /api/v1/tasks/t/subtasks HTTP/1.1",
       R"({"title":"s"})"},
      {"toggle_subtask", {{"subtaskId", "s"}}, "POST /api/v1/subtasks/s/toggle HTTP/1.1", ""},
      {"delete_subtask", {{"subtaskId", "s"}}, "DELETE /api/v1/subtasks/s HTTP/1.1", ""},
      {"notify_task",
       {{"taskId", " t1 "}, {"message", "m"}},
       "POST /api/v1/tasks/t1/notify HTTP/1.1",
       R"({"message":"m","taskId":" t1 "})"},
      {"notify_task", {{"taskId", 5}}, "POST /api/v1/focus/notify HTTP/1.1", R"({"taskId":5})"},
      {"notify_task", nullptr, "POST /api/v1/focus/notify HTTP/1.1", "null"},
  };
  for (const auto& c : cases) {
    json result;
    const auto [line, body] = sent(c.tool, c.args, &result);
    EXPECT_EQ(line, c.line) << c.tool << " " << c.args;
    EXPECT_EQ(body, c.body) << c.tool << " " << c.args;
    EXPECT_EQ(result.at("isError"), false);
  }
}

// Whatever order and spacing the server used, the text is the data's generic value, pretty.
TEST_F(McpToolRequests, SuccessIsThePrettyData) {
  for (const std::string body :
       {R"({"data":{"a":"完","b":1},"ok":true})", R"({"ok":true, "data":{"b":1,"a":"\u5b8c"}})"}) {
    json result;
    sent("list_tasks", json::object(), &result, body);
    EXPECT_EQ(result, json({{"content", {{{"text", "{\n  \"a\": \"完\",\n  \"b\": 1\n}"}, {"type", "text"}}}},
                            {"isError", false}}))
        << body;
  }
}

}  // namespace
}  // namespace qm::mcp_server
