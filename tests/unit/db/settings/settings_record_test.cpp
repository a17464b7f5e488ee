/*
 * Pins how a Settings record is written as JSON and read back, with no database involved. Texts go
 * through settings_from_json_text and parsed values through settings_from_json_value; both give a
 * record or an error message, and the messages are compared word for word. Reading checks types,
 * integer widths and required keys, but not whether a value makes sense. Written forms are
 * compared with fixed text or read again and compared as records, so a change to a key, a default
 * or the key order shows up here.
 */
#include "db/settings.h"
#include "support/json_record.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace qm {
namespace {

// Written by hand from the table of fields: every key in order, nine nulls, the empty token.
constexpr std::string_view kDefaultCompact =
    R"({"opacity":0.92,"dailyCapacityMin":480,"rolloverHour":4,"sortMode":"smart",)"
    R"("showCapsuleTimer":false,"soundEnabled":true,"autostartEnabled":false,"windowMode":"panel",)"
    R"("periodicReminders":[{"id":"rest-default","title":"久坐休息，起来活动一下","intervalMin":60,)"
    R"("startTime":"09:00","endTime":"18:00","weekdaysOnly":true,"enabled":true,)"
    R"("quietRanges":[{"startTime":"12:00","endTime":"13:30"}]}],)"
    R"("shortcutQuickCapture":"Alt+Space","shortcutClickThrough":"Alt+L","shortcutToggleMode":"Alt+M",)"
    R"("remindersMuted":false,"remindersMutedUntil":null,"panelX":null,"panelY":null,)"
    R"("panelWidth":null,"panelHeight":null,"capsuleX":null,"capsuleY":null,"capsuleOpacity":0.84,)"
    R"("capsuleSize":"standard","capsuleShowOverFullscreen":true,"capsuleAutoHide":true,)"
    R"("capsuleEdgePeek":true,"capsuleEdgePeekIntervalMin":15,"capsuleDockEdge":"none",)"
    R"("reminderPosition":"top-right","reminderX":null,"reminderY":null,"language":"auto",)"
    R"("aiApiEnabled":true,"aiApiPort":21740,"aiApiToken":"","autoCompleteOnSubtasksDone":true})";

// The eight keys that have no default when reading, each with a value other than its default, so
// that a value that was ignored would show. The closing brace is left off for required_with to
// add.
constexpr std::string_view kRequiredOnly =
    R"({"opacity":0.5,"dailyCapacityMin":300,"rolloverHour":2,"sortMode":"manual",)"
    R"("showCapsuleTimer":true,"soundEnabled":false,"autostartEnabled":true,"windowMode":"capsule")";

// Puts a comma in only when something follows, then closes the object. kRequiredOnly is 166 bytes
// long, so the comma is column 167 and the extra text starts at column 168; the error columns
// expected further down are built on this.
std::string required_with(std::string_view extra) {
  return std::string(kRequiredOnly) + (extra.empty() ? "" : ",") + std::string(extra) + "}";
}

// Comparing the whole text fixes key order, number form and the explicit nulls at once. Reading it
// back then shows that null and an absent value are the same to the record.
TEST(SettingsRecord, DefaultWrittenCompactMatchesTheTableAndReadsBack) {
  EXPECT_EQ(settings_to_json(Settings{}), kDefaultCompact);
  Result<Settings> back = settings_from_json_text(kDefaultCompact);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, Settings{});
  EXPECT_EQ(default_periodic_reminders().size(), 1u);
}

// The two changes reach forms the defaults don't have: an empty list, which stays on one line as
// [], and a negative number in an optional field. The quietRanges key sits three levels deep,
// hence six blanks in front of it, and it closes its reminder, hence no comma after it.
TEST(SettingsRecord, IndentedFormHasTwoBlankLevelsAndReadsBackEqual) {
  Settings s;
  s.periodic_reminders[0].quiet_ranges.clear();
  s.panel_x = -40;
  const std::string text = json::write_text(s, json::Layout::Indented);
  EXPECT_TRUE(text.starts_with("{\n  \"opacity\": 0.92,\n  \"dailyCapacityMin\": 480,\n")) << text;
  EXPECT_NE(text.find("\n      \"quietRanges\": []\n    }\n  ],\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n  \"panelX\": -40,\n"), std::string::npos) << text;
  Result<Settings> back = settings_from_json_text(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, s);
}

// Required fields are set one by one and the rest stay as Settings makes them, so an optional key
// that read as zero or empty instead of its default would fail the comparison.
TEST(SettingsRecord, OnlyTheRequiredKeysGiveDefaultsForTheRest) {
  Result<Settings> read = settings_from_json_text(required_with(""));
  ASSERT_TRUE(read.ok()) << read.error();
  Settings expected;
  expected.opacity = 0.5;
  expected.daily_capacity_min = 300;
  expected.rollover_hour = 2;
  expected.sort_mode = "manual";
  expected.show_capsule_timer = true;
  expected.sound_enabled = false;
  expected.autostart_enabled = true;
  expected.window_mode = "capsule";
  EXPECT_EQ(*read, expected);
}

TEST(SettingsRecord, ValuesAreTakenAsTheyAreWithinTheirTypes) {
  struct Case {
    std::string extra;
    std::function<bool(const Settings&)> holds;
  };
  // Odd values pass because reading doesn't normalise; clamping and fallbacks belong to
  // save_settings. Ports 0 and 65535 are the ends of u16. Unknown keys are skipped however deeply
  // they nest, and keys are case-sensitive, so "Opacity":3 leaves opacity at 0.5. The last case
  // has two reminders with the same id, both kept, and the first has no quietRanges, which reads
  // as an empty list.
  const std::vector<Case> cases = {
      {R"("panelX":null,"panelY":-3)", [](const Settings& s) { return !s.panel_x && s.panel_y == -3; }},
      {R"("aiApiPort":0)", [](const Settings& s) { return s.ai_api_port == 0; }},
      {R"("aiApiPort":65535)", [](const Settings& s) { return s.ai_api_port == 65535; }},
      {R"("capsuleSize":"huge","language":"")",
       [](const Settings& s) { return s.capsule_size == "huge" && s.language.empty(); }},
      {R"("capsuleOpacity":0.1)", [](const Settings& s) { return s.capsule_opacity == 0.1; }},
      {R"("remindersMutedUntil":"not a time")",
       [](const Settings& s) { return s.reminders_muted_until == "not a time"; }},
      {R"("future":{"a":[1,{"b":[]}],"c":null},"Opacity":3)",
       [](const Settings& s) { return s.opacity == 0.5; }},
      {R"("periodicReminders":[])", [](const Settings& s) { return s.periodic_reminders.empty(); }},
      {R"("periodicReminders":[{"id":"x","title":"  ","intervalMin":0,"startTime":"","endTime":"25:99","weekdaysOnly":false,"enabled":false,"extra":[1]},)"
       R"({"id":"x","title":"t","intervalMin":100000,"startTime":"a","endTime":"b","weekdaysOnly":true,"enabled":true,"quietRanges":[{"startTime":"1","endTime":"2"}]}])",
       [](const Settings& s) {
         return s.periodic_reminders.size() == 2 && s.periodic_reminders[0].quiet_ranges.empty() &&
                s.periodic_reminders[0].interval_min == 0 && s.periodic_reminders[0].title == "  " &&
                s.periodic_reminders[1].interval_min == 100000 &&
                s.periodic_reminders[1].quiet_ranges.size() == 1;
       }},
  };
  // The case text goes into the failure message, since the cases share these assertions.
  for (const Case& c : cases) {
    Result<Settings> read = settings_from_json_text(required_with(c.extra));
    ASSERT_TRUE(read.ok()) << c.extra << ": " << read.error();
    EXPECT_TRUE(c.holds(*read)) << c.extra;
    // Whatever was read writes back to a text that reads as the same record.
    Result<Settings> again = settings_from_json_text(settings_to_json(*read));
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(*again, *read) << c.extra;
  }
  // The integer 1 is a float's value; unknown keys are gone from the written form.
  Result<Settings> whole =
      settings_from_json_text(R"({"opacity":1,"dailyCapacityMin":480,"rolloverHour":9,)"
                              R"("sortMode":"x","showCapsuleTimer":false,"soundEnabled":true,)"
                              R"("autostartEnabled":false,"windowMode":"","zzz":1})");
  // Rollover hour 9 and the empty window mode come through unchanged here, though a save would
  // turn them into 6 and "panel".
  ASSERT_TRUE(whole.ok()) << whole.error();
  EXPECT_EQ(whole->opacity, 1.0);
  EXPECT_EQ(whole->rollover_hour, 9);
  EXPECT_EQ(settings_to_json(*whole).find("zzz"), std::string::npos);
  // A whole number in a float field is written with its fraction, so 1 goes in and 1.0 comes out.
  EXPECT_NE(settings_to_json(*whole).find(R"("opacity":1.0,)"), std::string::npos)
      << settings_to_json(*whole);
}

TEST(SettingsRecord, RefusalsNameWhatIsWrong) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Columns count from 1 and point at the last byte read when the fault is known. A missing field
  // shows at the closing brace of its own object: 2 for {}, and 274 for the reminder without
  // enabled, not the end of the text. A repeated key shows at its closing quote, 167 + 14 = 181. A
  // bad value shows at its end: capsuleSize with null is 167 + 13 + 1 + 4 = 185. Editing
  // kRequiredOnly moves the columns of the cases built on it.
  const std::vector<Case> cases = {
      {"{}", "missing field `opacity` at line 1 column 2"},
      {R"({"opacity":0.9,"dailyCapacityMin":480,"rolloverHour":4,"sortMode":"smart","showCapsuleTimer":false,)"
       R"("soundEnabled":true,"autostartEnabled":false})",
       "missing field `windowMode` at line 1 column 144"},
      {R"({"Opacity":0.9,"dailyCapacityMin":480,"rolloverHour":4,"sortMode":"smart","showCapsuleTimer":false,)"
       R"("soundEnabled":true,"autostartEnabled":false,"windowMode":"panel"})",
       "missing field `opacity` at line 1 column 165"},
      {required_with(R"("capsuleSize":null)"), "invalid type: null, expected a string at line 1 column 185"},
      {required_with(R"("soundEnabled":true)"), "duplicate field `soundEnabled` at line 1 column 181"},
      {R"({"opacity":0.5,"dailyCapacityMin":480.0})",
       "invalid type: floating point `480.0`, expected i64 at line 1 column 39"},
      {required_with(R"("aiApiPort":70000)"),
       "invalid value: integer `70000`, expected u16 at line 1 column 184"},
      {required_with(R"("aiApiPort":-1)"), "invalid value: integer `-1`, expected u16 at line 1 column 181"},
      {required_with(R"("panelWidth":1e2)"),
       "invalid type: floating point `100.0`, expected u32 at line 1 column 183"},
      {required_with(
           R"("periodicReminders":[{"id":"a","title":"b","intervalMin":1,"startTime":"","endTime":"","weekdaysOnly":true}])"),
       "missing field `enabled` at line 1 column 274"},
      {required_with(
           R"("periodicReminders":[{"id":"a","title":"b","intervalMin":2.5,"startTime":"","endTime":"","weekdaysOnly":true,"enabled":true}])"),
       "invalid type: floating point `2.5`, expected i64 at line 1 column 227"},
      {required_with(
           R"("periodicReminders":[{"id":"a","title":"b","intervalMin":1,"startTime":"","endTime":"","weekdaysOnly":true,"enabled":true,"quietRanges":null}])"),
       "invalid type: null, expected a sequence at line 1 column 307"},
      {R"("settings")", "invalid type: string \"settings\", expected struct Settings at line 1 column 10"},
      {required_with("") + " x", "trailing characters at line 1 column 169"},
  };
  for (const Case& c : cases) {
    Result<Settings> read = settings_from_json_text(c.text);
    // Must be ASSERT, because error() is read next and has a meaning only for a failed result.
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.error(), c.error) << c.text;
  }
}

// A parsed value no longer knows where it stood in a text, so the messages are the same but
// without the line and column part.
TEST(SettingsRecord, ParsedValuesFollowTheSameRulesWithoutPositions) {
  nlohmann::json value = nlohmann::json::parse(required_with(R"("panelX":12)"));
  Result<Settings> read = settings_from_json_value(value);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->panel_x, 12);
  EXPECT_EQ(read->language, "auto");

  // The float type alone causes the refusal: 480.0 is a whole number, yet it isn't taken as i64.
  // Erasing the key afterwards turns the same field's error into a missing one.
  value["dailyCapacityMin"] = 480.0;
  EXPECT_EQ(settings_from_json_value(value).error(), "invalid type: floating point `480.0`, expected i64");
  value.erase("dailyCapacityMin");
  EXPECT_EQ(settings_from_json_value(value).error(), "missing field `dailyCapacityMin`");
  EXPECT_EQ(settings_from_json_value(nlohmann::json(nullptr)).error(),
            "invalid type: null, expected struct Settings");
}

}  // namespace
}  // namespace qm
