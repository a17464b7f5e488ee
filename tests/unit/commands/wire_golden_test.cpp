// The texts the pages and the local API's clients receive, compared byte for byte with recorded
// ones, so that a change inside the code cannot change the wire unnoticed. The random parts
// (identifiers, the agent store's wall-clock seconds) are replaced by stable marks first.
// QM_RECORD_GOLDEN=1 rewrites the recorded texts instead of comparing.
#include "api_server/api_server_state.h"
#include "tests/support/desktop_fixture.h"
#include "tests/support/loopback_client.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace qm::testing_support {
namespace {

constexpr const char* kToken = "00112233445566778899aabbccddeeff";

// Identifiers become <id-1>, <id-2>, ... in order of first appearance.
std::string mark_identifiers(const std::string& text) {
  static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  std::map<std::string, std::string> marks;
  std::string out;
  auto begin = std::sregex_iterator(text.begin(), text.end(), uuid);
  std::size_t last = 0;
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    const std::string found = it->str();
    auto [mark, added] = marks.try_emplace(found, "<id-" + std::to_string(marks.size() + 1) + ">");
    out += text.substr(last, static_cast<std::size_t>(it->position()) - last) + mark->second;
    last = static_cast<std::size_t>(it->position() + it->length());
  }
  return out + text.substr(last);
}

std::string mark_agent_seconds(const std::string& text) {
  static const std::regex seconds(R"re("(startedAt|updatedAt)":\d+)re");
  return std::regex_replace(text, seconds, "\"$1\":<unix-seconds>");
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WireGolden : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    Result<Database> db = store_before_start();
    ASSERT_TRUE(db.ok()) << db.error();
    Settings settings;
    settings.ai_api_port = 0;
    settings.ai_api_token = kToken;
    ASSERT_TRUE(db->save_settings(settings).ok());
    ASSERT_TRUE(start().ok());
    port_ = *h_.app->states().get<api::ApiServerState>()->status().port;
    seed_tasks();
  }

  // A day with a little of everything a record carries: a focused task with booked time and a
  // checklist, a finished one, a deferred one, one created by an agent, one in the trash.
  void seed_tasks() {
    const std::string focused = ok("create_task", {{"input",
                                                    {{"title", "Write the report"},
                                                     {"priority", "P1"},
                                                     {"estimatedMin", 45},
                                                     {"notes", "first draft \"quoted\""},
                                                     {"dueAt", "2026-03-10T16:00:00Z"},
                                                     {"scheduledDate", "2026-03-10"}}}})["id"];
    ok("add_subtask", {{"taskId", focused}, {"title", "outline"}});
    ok("toggle_focus", {{"id", focused}});
    clock_.advance(std::chrono::minutes(25));
    ok("toggle_focus", {{"id", focused}});
    const std::string done = create_task("Send 邮件")["id"];
    ok("toggle_complete", {{"id", done}});
    const std::string later = create_task("Tidy the desk")["id"];
    ok("defer_task", {{"id", later}, {"mode", "tomorrow"}, {"logicalToday", "2026-03-10"}});
    const std::string trashed = create_task("Gone")["id"];
    ok("soft_delete_task", {{"id", trashed}});
    ASSERT_EQ(http("POST", "/api/v1/tasks",
                   R"({"title":"From an agent","scheduledDate":"2026-03-10","sourceApp":"Terminal",)"
                   R"("recurrence":"weekdays","subtasks":["read","answer"]})")
                  .status,
              201);
    ASSERT_EQ(http("POST", "/api/v1/agents/event",
                   R"({"sessionId":"s-1","tool":"codex","repo":"quillmere","stage":"tests",)"
                   R"("status":"running","prompt":"fix it","toolCalls":3})")
                  .status,
              200);
  }

  api::testing::RawReply http(const std::string& method, const std::string& target,
                              const std::string& body = "") {
    return api::testing::send_raw(port_, api::testing::http_request(method, target, kToken, body));
  }
  // The reply's text as the page receives it.
  std::string page_reply(const std::string& command, json args = json::object()) {
    shell::headless::CallOutcome out = call(command, std::move(args));
    EXPECT_TRUE(out.ok) << command << ": " << out.text;
    return out.text;
  }

  void expect_golden(const std::string& name, const std::string& text) {
    const fs::path path = fs::path(QM_GOLDEN_DIR) / name;
    std::string marked = mark_agent_seconds(mark_identifiers(text));
    // The temporary data folder differs from run to run.
    for (std::size_t at; (at = marked.find(root_.string())) != std::string::npos;) {
      marked.replace(at, root_.string().size(), "<root>");
    }
    if (std::getenv("QM_RECORD_GOLDEN") != nullptr) {
      std::ofstream(path, std::ios::binary) << marked;
      return;
    }
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(marked, read_file(path)) << name;
  }

  // Every event since the last clear as the pages receive it, one a line: the window it went to
  // ("*" for every window), its name and its payload's text.
  std::string page_events() const {
    std::string out;
    for (const shell::headless::EmittedEvent& e : h_.platform->event_twin().emitted()) {
      out += e.target.value_or("*") + " " + e.name + " " + e.text + "\n";
    }
    return out;
  }

  std::uint16_t port_ = 0;
};

TEST_F(WireGolden, AnswersStayByteForByteTheSame) {
  expect_golden("api_task_list.txt", http("GET", "/api/v1/tasks").body);
  expect_golden("api_agent_sessions.txt", http("GET", "/api/v1/agents").body);
  expect_golden("page_settings.txt", page_reply("get_settings"));
  expect_golden("page_snapshot.txt", page_reply("get_snapshot", {{"logicalToday", "2026-03-10"}}));
  expect_golden("page_agent_sessions.txt", page_reply("list_ai_squad_sessions"));
}

// One event of each kind a page hears, records and generic values alike.
TEST_F(WireGolden, EventsStayByteForByteTheSame) {
  h_.platform->event_twin().clear();
  json settings = ok("get_settings");
  settings["opacity"] = 0.85;
  settings["language"] = "zh-CN";
  ok("save_settings", {{"settings", settings}});
  ok("upsert_ai_squad_event", {{"event",
                                {{"sessionId", "s-2"},
                                 {"tool", "claude"},
                                 {"status", "needs_approval"},
                                 {"prompt", "may I \"run\" it?"},
                                 {"sourceApp", "Terminal"}}}});
  ok("dismiss_ai_squad_session", {{"sessionId", "s-2"}});
  ok("show_reminder_popup", {{"payload",
                              {{"kind", "task"},
                               {"id", "r1"},
                               {"title", "写报告"},
                               {"subtitle", "due 18:00"},
                               {"taskId", nullptr},
                               {"isPreview", false}}}});
  ok("handle_reminder_popup_action", {{"action", "dismiss"},
                                      {"kind", "task"},
                                      {"id", "r1"},
                                      {"taskId", nullptr},
                                      {"isPreview", false},
                                      {"logicalToday", "2026-03-10"}});
  ok("show_capsule_preview", {{"payload",
                               {{"kind", "size"},
                                {"capsuleSize", "large"},
                                {"dockEdge", "left"},
                                {"opacity", 0.9},
                                {"locale", nullptr},
                                {"runId", 7}}}});
  ok("set_window_mode", {{"mode", "capsule"}});
  ASSERT_EQ(
      http("POST", "/api/v1/focus/notify", R"({"title":"Write the report","message":"Approve?"})").status,
      200);
  expect_golden("page_events.txt", page_events());
}

}  // namespace
}  // namespace qm::testing_support
