/*
 * Tests how settings are kept in the database: as one JSON text under the key app_settings,
 * normalised on save and taken as it stands on read. The tests go through the public calls, then
 * look at the raw row, or replace it by SQL to reach states a save wouldn't produce. The token
 * calls read the stored record first, so a text that can't be parsed stops them too, while a save
 * simply replaces it.
 */
#include "db/settings.h"
#include "store_fixture.h"

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace qm {
namespace {

using SettingsStoreTest = testing::StoreTest;

// Defaults come from the record type when there is no row. The count shows that reading doesn't
// create one.
TEST_F(SettingsStoreTest, NewDatabaseReadsDefaultsAndWritesNothing) {
  Result<Settings> read = db().get_settings();
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(*read, Settings{});
  EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM settings"), "0");
}

TEST_F(SettingsStoreTest, SaveNormalisesAndStoresExactlyWhatItReturns) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> change;
    std::function<bool(const Settings&)> saved;
  };
  // Numbers outside a range move to its nearer end: opacity 0.35 to 1.0, capacity 60 to 720,
  // rollover hour 0 to 6, reminder interval 5 to 480. Modes must match exactly, so "Manual" falls
  // back to "smart" and "capsule " with its blank to "panel". Reminder titles lose blanks at both
  // ends, the ideographic space U+3000 included, and a title with nothing left gets a fixed text.
  // Other fields, such as capsule opacity and the token, are stored as given.
  const std::vector<Case> cases = {
      {"opacity low", [](Settings& s) { s.opacity = 0.2; },
       [](const Settings& s) { return s.opacity == 0.35; }},
      {"opacity high", [](Settings& s) { s.opacity = 1.5; },
       [](const Settings& s) { return s.opacity == 1.0; }},
      {"opacity inside", [](Settings& s) { s.opacity = 0.7; },
       [](const Settings& s) { return s.opacity == 0.7; }},
      {"capsule opacity kept", [](Settings& s) { s.capsule_opacity = 0.1; },
       [](const Settings& s) { return s.capsule_opacity == 0.1; }},
      {"capacity low", [](Settings& s) { s.daily_capacity_min = 30; },
       [](const Settings& s) { return s.daily_capacity_min == 60; }},
      {"capacity high", [](Settings& s) { s.daily_capacity_min = 1000; },
       [](const Settings& s) { return s.daily_capacity_min == 720; }},
      {"rollover low", [](Settings& s) { s.rollover_hour = -3; },
       [](const Settings& s) { return s.rollover_hour == 0; }},
      {"rollover high", [](Settings& s) { s.rollover_hour = 12; },
       [](const Settings& s) { return s.rollover_hour == 6; }},
      {"sort mode case", [](Settings& s) { s.sort_mode = "Manual"; },
       [](const Settings& s) { return s.sort_mode == "smart"; }},
      {"sort mode kept", [](Settings& s) { s.sort_mode = "manual"; },
       [](const Settings& s) { return s.sort_mode == "manual"; }},
      {"window mode blank", [](Settings& s) { s.window_mode = "capsule "; },
       [](const Settings& s) { return s.window_mode == "panel"; }},
      {"window mode kept", [](Settings& s) { s.window_mode = "capsule"; },
       [](const Settings& s) { return s.window_mode == "capsule"; }},
      {"reminder title trimmed", [](Settings& s) { s.periodic_reminders[0].title = " \u3000stretch\t "; },
       [](const Settings& s) { return s.periodic_reminders[0].title == "stretch"; }},
      {"reminder title blank", [](Settings& s) { s.periodic_reminders[0].title = "  \u3000 "; },
       [](const Settings& s) { return s.periodic_reminders[0].title == "定期休息提醒"; }},
      {"reminder interval low", [](Settings& s) { s.periodic_reminders[0].interval_min = 0; },
       [](const Settings& s) { return s.periodic_reminders[0].interval_min == 5; }},
      {"reminder interval high", [](Settings& s) { s.periodic_reminders[0].interval_min = 100000; },
       [](const Settings& s) { return s.periodic_reminders[0].interval_min == 480; }},
      {"reminder times kept", [](Settings& s) { s.periodic_reminders[0].start_time = "9"; },
       [](const Settings& s) {
         return s.periodic_reminders[0].start_time == "9" && s.periodic_reminders[0].quiet_ranges.size() == 1;
       }},
      {"blank token stored blank", [](Settings& s) { s.ai_api_token = " "; },
       [](const Settings& s) { return s.ai_api_token == " "; }},
      {"others untouched",
       [](Settings& s) {
         s.ai_api_port = 0;
         s.capsule_edge_peek_interval_min = 1000;
         s.language = "fr";
         s.panel_width = 1;
       },
       [](const Settings& s) {
         return s.ai_api_port == 0 && s.capsule_edge_peek_interval_min == 1000 && s.language == "fr" &&
                s.panel_width == 1u;
       }},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh defaults, so one case's change can't reach the next even though
    // they share the database.
    Settings input;
    c.change(input);
    Result<Settings> saved = db().save_settings(input);
    ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error();
    EXPECT_TRUE(c.saved(*saved)) << c.name << ": " << settings_to_json(*saved);
    // The returned record, the stored text and a later read have to agree; a caller may go on with
    // the returned record without reading again.
    EXPECT_EQ(stored_settings_text(), settings_to_json(*saved)) << c.name;
    Result<Settings> read = db().get_settings();
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.error();
    EXPECT_EQ(*read, *saved) << c.name;
  }
  // Many saves, one row: saving replaces the row instead of adding to it.
  EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM settings"), "1");
}

TEST_F(SettingsStoreTest, UnreadableStoredDocumentFailsEveryReadUntilASaveRepairsIt) {
  ASSERT_TRUE(db().save_settings(Settings{}).ok());
  std::string broken = *stored_settings_text();
  // 15 is the length of the search text with its comma, so what remains is valid JSON that lacks a
  // required key.
  broken.erase(broken.find("\"opacity\":0.92,"), 15);
  exec(db(), "UPDATE settings SET value = ?1 WHERE key = 'app_settings'", broken);

  // The missing field is reported at the closing brace, the last byte of the text. The default
  // reminder title is not ASCII, so equality with size() also shows that columns count bytes, not
  // characters.
  const std::string expected =
      "parse settings: missing field `opacity` at line 1 column " + std::to_string(broken.size());
  EXPECT_EQ(db().get_settings().error(), expected);
  EXPECT_EQ(db().ensure_ai_api_token().error(), expected);
  EXPECT_EQ(db().regenerate_ai_api_token().error(), expected);
  // Neither token call may write after a failed read, or the user's other settings would be
  // replaced by defaults.
  EXPECT_EQ(stored_settings_text(), broken);

  ASSERT_TRUE(db().save_settings(Settings{}).ok());
  Result<Settings> read = db().get_settings();
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(*read, Settings{});

  // A blob is refused for its column type before any parsing, hence the prefix "read settings"
  // instead of "parse settings".
  exec(db(), "UPDATE settings SET value = X'7B7D' WHERE key = 'app_settings'");
  EXPECT_EQ(db().get_settings().error(), "read settings: invalid column type Blob at index: 0, name: value");
  exec(db(), "UPDATE settings SET value = '{\"opacity\":0.9} tail' WHERE key = 'app_settings'");
  EXPECT_TRUE(db().get_settings().error().starts_with("parse settings: ")) << db().get_settings().error();
}

// regex_match has to cover the whole string, 12 + 1 + 3 + 1 + 15 = 32 digits, so hyphens, capitals
// or extra characters fail.
bool is_token(const std::string& token) {
  // A version-4 UUID without hyphens: digit 13 is 4, digit 17 is one of 8, 9, a, b.
  static const std::regex shape("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}");
  return std::regex_match(token, shape);
}

TEST_F(SettingsStoreTest, EnsureTokenMakesOneOnlyWhenBlank) {
  Result<Settings> first = db().ensure_ai_api_token();
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_TRUE(is_token(first->ai_api_token)) << first->ai_api_token;
  EXPECT_EQ(db().get_settings()->ai_api_token, first->ai_api_token);

  // A usable token: the record comes back as stored, not normalised and not written.
  std::string odd = settings_to_json(*first);
  // Opacity 5.0 can only get in by SQL, as a save would make it 1.0. It therefore shows whether
  // the record went through a save on its way back.
  odd.replace(odd.find("\"opacity\":0.92"), 14, "\"opacity\":5.0");
  exec(db(), "UPDATE settings SET value = ?1 WHERE key = 'app_settings'", odd);
  Result<Settings> again = db().ensure_ai_api_token();
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again->opacity, 5.0);
  EXPECT_EQ(again->ai_api_token, first->ai_api_token);
  EXPECT_EQ(stored_settings_text(), odd);

  Settings blank = *first;
  // A save keeps this token as it is, so it falls to the ensure call to see that blanks and tabs
  // alone are no token.
  blank.ai_api_token = " \t ";
  ASSERT_TRUE(db().save_settings(blank).ok());
  Result<Settings> renewed = db().ensure_ai_api_token();
  ASSERT_TRUE(renewed.ok()) << renewed.error();
  EXPECT_TRUE(is_token(renewed->ai_api_token)) << renewed->ai_api_token;
  EXPECT_NE(renewed->ai_api_token, first->ai_api_token);
}

// Starts without a settings row, so the first call also shows that none is needed. The last read
// tells that the second token replaced the first.
TEST_F(SettingsStoreTest, RegenerationAlwaysMakesAndStoresANewToken) {
  Result<Settings> one = db().regenerate_ai_api_token();
  Result<Settings> two = db().regenerate_ai_api_token();
  ASSERT_TRUE(one.ok() && two.ok());
  EXPECT_TRUE(is_token(one->ai_api_token));
  EXPECT_TRUE(is_token(two->ai_api_token));
  EXPECT_NE(one->ai_api_token, two->ai_api_token);
  EXPECT_EQ(db().get_settings()->ai_api_token, two->ai_api_token);
}

}  // namespace
}  // namespace qm
