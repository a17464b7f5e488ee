/*
 * Runs the settings commands against a started application and compares the reply, the stored row
 * and the emitted event. A save sends the whole record back: the tests read it with
 * `get_settings`, change single keys and pass it to `save_settings`. Platform twins stand in for
 * the event channel and the launch-at-login entry, so their effects can be read back.
 */
#include "tests/support/desktop_fixture.h"

#include <regex>

namespace qm::testing_support {
namespace {

class SettingsCommands : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    ASSERT_TRUE(start().ok());
  }
  // Starts from the full stored record because a save with a missing field is refused. The result
  // is the command's reply, not the JSON that was sent.
  json saved_with(const std::function<void(json&)>& change) {
    json settings = ok("get_settings");
    change(settings);
    return ok("save_settings", {{"settings", settings}});
  }
};

bool is_token(const json& value) {
  return value.is_string() && std::regex_match(value.get<std::string>(), std::regex("[0-9a-f]{32}"));
}

TEST_F(SettingsCommands, StartUpStoredAToken) { EXPECT_TRUE(is_token(ok("get_settings")["aiApiToken"])); }

TEST_F(SettingsCommands, BlankTokenKeepsTheStoredOneAndOneEventCarriesTheStoredRow) {
  const json before = ok("get_settings");
  clear_events();
  const json stored = saved_with([](json& s) {
    s["aiApiToken"] = "  \t";
    s["opacity"] = 0.1;
  });
  EXPECT_EQ(stored["aiApiToken"], before["aiApiToken"]);
  // 0.1 was sent and 0.35 comes back, so the reply shows the stored value, not an echo of the
  // request.
  EXPECT_EQ(stored["opacity"], 0.35);
  const auto events = h_.platform->event_twin().named("settings-updated");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].payload, stored);
  // Byte for byte the stored row as the settings command answers it: keys in declared order.
  EXPECT_EQ(events[0].text, call("get_settings").text);
  EXPECT_EQ(events_named("tasks-updated"), 0u);
}

TEST_F(SettingsCommands, GivenTokenGoesToTheStoreUntrimmed) {
  const json stored = saved_with([](json& s) { s["aiApiToken"] = " my-token "; });
  EXPECT_EQ(stored["aiApiToken"], " my-token ");
  // The second read proves that the spaces reached the store and not just the reply.
  EXPECT_EQ(ok("get_settings")["aiApiToken"], " my-token ");
}

TEST_F(SettingsCommands, LaunchAtLoginFollowsTheSavedFlag) {
  auto& autostart = h_.platform->autostart_twin();
  saved_with([](json& s) { s["autostartEnabled"] = true; });
  EXPECT_TRUE(*autostart.is_enabled());
  saved_with([](json& s) { s["autostartEnabled"] = false; });
  EXPECT_FALSE(*autostart.is_enabled());
}

TEST_F(SettingsCommands, FailingLaunchAtLoginDoesNotFailTheSave) {
  // The flag is still stored as true although the platform call behind it fails.
  h_.platform->autostart_twin().fail_with("no autostart folder");
  const json stored = saved_with([](json& s) { s["autostartEnabled"] = true; });
  EXPECT_EQ(stored["autostartEnabled"], true);
}

TEST_F(SettingsCommands, RefusedRecordStoresNothing) {
  json settings = ok("get_settings");
  settings.erase("opacity");
  clear_events();
  EXPECT_EQ(refusal("save_settings", {{"settings", settings}}),
            "invalid args `settings` for command `save_settings`: missing field `opacity`");
  EXPECT_EQ(events_named("settings-updated"), 0u);
}

}  // namespace
}  // namespace qm::testing_support
