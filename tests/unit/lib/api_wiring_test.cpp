/*
 * Checks that settings commands and run events act on the local API server, taking the discovery
 * file api.json as the sign that it runs: present with port and token while it is up, gone once it
 * stops. The first fixture starts the application in SetUp, so its tests begin with a live server.
 * The second stores a settings row that cannot be parsed, and its test calls start itself.
 */
#include "support/json_record.h"
#include "tests/support/desktop_fixture.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace qm::testing_support {
namespace {

// The settings commands with the real local API server on loopback behind them.
class ApiWiring : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    ASSERT_TRUE(start().ok());  // seeded with port 0: any free port
  }
  // Edits the current record rather than a fresh one, so the saved settings differ from the stored
  // ones only in what the callback changes.
  json save(const std::function<void(json&)>& change) {
    json settings = ok("get_settings");
    change(settings);
    return ok("save_settings", {{"settings", settings}});
  }
  fs::path discovery() const { return data_dir() / "api.json"; }
  json discovery_record() const {
    std::ifstream in(discovery());
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
  }
};

TEST_F(ApiWiring, SavedSettingsStartAndStopTheServer) {
  ASSERT_TRUE(fs::exists(discovery()));
  const json running = discovery_record();
  EXPECT_GT(running["port"].get<int>(), 0);
  EXPECT_EQ(running["token"], ok("get_settings")["aiApiToken"]);
  save([](json& s) { s["aiApiEnabled"] = false; });
  EXPECT_FALSE(fs::exists(discovery()));
}

TEST_F(ApiWiring, RegeneratedTokenReachesTheReplyTheDiscoveryFileAndOneEvent) {
  const std::string old_token = ok("get_settings")["aiApiToken"];
  // Drops whatever the start emitted, so the count of one below belongs to the regeneration alone.
  clear_events();
  const json info = ok("regenerate_ai_api_token");
  const std::string token = info["token"];
  EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{32}")));
  EXPECT_NE(token, old_token);
  EXPECT_TRUE(info["running"].get<bool>());
  EXPECT_EQ(discovery_record()["token"], token);
  EXPECT_EQ(info["port"], discovery_record()["port"]);
  const auto events = h_.platform->event_twin().named("settings-updated");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].payload["aiApiToken"], token);
}

TEST_F(ApiWiring, ExitEventStopsTheServerAndRemovesTheDiscoveryFile) {
  ASSERT_TRUE(fs::exists(discovery()));
  on_run_event(*h_.app, shell::RunEvent::Exit);
  EXPECT_FALSE(fs::exists(discovery()));
}

// A settings row that no longer reads, as another version or a damaged file can leave it.
class UnreadableSettings : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    Result<Database> db = store_before_start();
    ASSERT_TRUE(db.ok()) << db.error();
    // The row is valid JSON with a single field; reading it gives an error, not a record filled up
    // with defaults.
    ASSERT_TRUE(db::execute(db->conn(),
                            "INSERT INTO settings (key, value) VALUES ('app_settings', '{\"opacity\":1}')")
                    .ok());
  }
};

TEST_F(UnreadableSettings, TheWindowShowsAndSavingTheDefaultsStartsTheServer) {
  ASSERT_TRUE(start().ok());
  const auto main = h_.platform->window_twin().window("main");
  ASSERT_TRUE(main.has_value());
  EXPECT_TRUE(main->visible);
  EXPECT_EQ(main->size, (shell::Size{460, 680}));
  // rfind from position 0 can only match at the start, so a result of 0 means the message has this
  // prefix; the rest of it is left open.
  EXPECT_EQ(refusal("get_snapshot", {{"logicalToday", "2026-03-10"}}).rfind("parse settings: ", 0), 0u);
  EXPECT_FALSE(fs::exists(data_dir() / "api.json"));

  // What the page's failure screen saves: the default record (here on any free port).
  json defaults = json::parse(qm::json::write_text(Settings{}));
  defaults["aiApiPort"] = 0;
  const json saved = ok("save_settings", {{"settings", defaults}});
  EXPECT_EQ(saved["aiApiToken"].get<std::string>().size(), 32u);
  EXPECT_TRUE(fs::exists(data_dir() / "api.json"));
  // The stored row had opacity 1, so 0.92 shows that the saved defaults replaced it and that the
  // snapshot can be read again.
  EXPECT_EQ(ok("get_snapshot", {{"logicalToday", "2026-03-10"}})["settings"]["opacity"], 0.92);
}

}  // namespace
}  // namespace qm::testing_support
