// The integration information and the agent-session command bodies.
#include "api_server/agents/integration_info.h"

#include "api_fixture.h"
#include "api_server/agents/ai_squad_commands.h"
#include "support/json_record.h"

#include <gtest/gtest.h>

namespace qm::api {
namespace {

TEST(IntegrationInfo, TextsForAPlainPath) {
  Settings settings;
  settings.ai_api_token = "tok";
  // With no bound port passed and none set in the settings, the texts fall back to the default
  // port, 21740.
  AiIntegrationInfo info = build_ai_integration_info(settings, true, std::nullopt, "/usr/bin/quillmere");
  EXPECT_EQ(info.port, 21740);
  EXPECT_EQ(info.base_url, "http://127.0.0.1:21740");
  EXPECT_EQ(info.mcp_config_json,
            "{\n  \"mcpServers\": {\n    \"quillmere\": {\n      \"args\": [\n        \"mcp\"\n      ],\n"
            "      \"command\": \"/usr/bin/quillmere\"\n    }\n  }\n}");
  EXPECT_EQ(info.cli_example,
            "\"/usr/bin/quillmere\" cli summary\n\"/usr/bin/quillmere\" cli add \"完成周报\" --priority P1 "
            "--est 30");
  EXPECT_EQ(info.curl_example, "curl -H \"Authorization: Bearer tok\" http://127.0.0.1:21740/api/v1/summary");
  // Pins the key order as far as the port: the 63 characters end with the comma after 21740, so
  // what follows is not compared here.
  EXPECT_EQ(json::write_text(info).substr(0, 63),
            R"({"enabled":true,"running":true,"host":"127.0.0.1","port":21740,)");
}

TEST(IntegrationInfo, BoundPortAndEscapedPath) {
  Settings settings;
  settings.ai_api_enabled = false;
  settings.ai_api_token = "t";
  // The path is /a "b"\c once the C++ escapes are read. The bound port 21741 wins over the port in
  // the settings, even with the server reported as disabled and not running.
  AiIntegrationInfo info = build_ai_integration_info(settings, false, std::uint16_t{21741}, "/a \"b\"\\c");
  EXPECT_FALSE(info.enabled);
  EXPECT_FALSE(info.running);
  EXPECT_EQ(info.port, 21741);
  EXPECT_EQ(info.curl_example, "curl -H \"Authorization: Bearer t\" http://127.0.0.1:21741/api/v1/summary");
  // Inside the JSON text both quotes and the backslash of the path each need a backslash of their
  // own, or the configuration would not parse.
  EXPECT_NE(info.mcp_config_json.find(R"("command": "/a \"b\"\\c")"), std::string::npos)
      << info.mcp_config_json;
  EXPECT_EQ(info.cli_example.substr(0, 24), "\"/a \"b\"\\c\" cli summary\n\"");
  EXPECT_EQ(current_binary_path().substr(0, 1), "/");
}

class AgentCommands : public testing::ApiFixture {
 protected:
  std::vector<std::pair<std::string, std::string>> emitted_;
  // The returned function holds a pointer to this fixture, so it must not outlive the test. It
  // copies the name, which arrives only as a view. There is no lock: the tests read emitted_ right
  // after a command and count on the event having been emitted by then.
  EventEmitter emitter() {
    return [this](std::string_view name, json::Text payload) { emitted_.emplace_back(name, payload.value); };
  }
};

// Commands are called directly and their effect is read back over HTTP: the session made by the
// upsert shows up in the route's list, and after the dismissal the route counts 0.
TEST_F(AgentCommands, CommandsAndRoutesShareTheStore) {
  AiSquadEventInput event;
  event.session_id = "s1";
  event.tool = " Claude ";
  event.status = "waiting";
  auto session = upsert_ai_squad_event(*api_, event, emitter());
  ASSERT_TRUE(session.ok());
  // The tool name is stored trimmed and in lower case: " Claude " becomes "claude".
  EXPECT_EQ(session->tool, "claude");
  ASSERT_EQ(emitted_.size(), 1u);
  EXPECT_EQ(emitted_[0].first, "ai-squad-updated");
  // The session as the command answers it: its keys in declared order.
  EXPECT_EQ(emitted_[0].second, json::write_text(*session));

  auto listed = list_ai_squad_sessions(*api_, std::nullopt);
  ASSERT_TRUE(listed.ok());
  Json over_http = data_of("GET", "/api/v1/agents");
  EXPECT_EQ(over_http["sessions"][0]["sessionId"], "s1");
  EXPECT_EQ(over_http["totalTracked"], listed->total_tracked);

  // Session ids are matched exactly, unlike tool names: " s1" finds nothing, answers false without
  // an error and emits no event, so the count stays at 1.
  EXPECT_EQ(dismiss_ai_squad_session(*api_, " s1", emitter()).value(), false);
  EXPECT_EQ(emitted_.size(), 1u);
  EXPECT_EQ(dismiss_ai_squad_session(*api_, "s1", emitter()).value(), true);
  EXPECT_EQ(emitted_.back().second, R"({"dismissed":"s1"})");
  EXPECT_EQ(data_of("GET", "/api/v1/agents?quiet=0")["totalTracked"], 0);
}

TEST_F(AgentCommands, IntegrationInfoShowsTheBoundPortAndCreatesAToken) {
  auto info = get_ai_integration_info(db_, *api_);
  ASSERT_TRUE(info.ok()) << info.error();
  EXPECT_TRUE(info->running);
  // The port comes from the running server, which was started on port 0, and not from stored
  // settings.
  EXPECT_EQ(info->port, port_);
  EXPECT_EQ(info->token.size(), 32u);  // none was stored: created, server left as it was
  EXPECT_EQ(api_->status().port, port_);
}

}  // namespace
}  // namespace qm::api
