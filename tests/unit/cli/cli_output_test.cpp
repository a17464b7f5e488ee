/*
 * Checks the text that the command line prints by passing JSON values to render_text,
 * success_envelope and pretty_json and comparing whole strings. The cases cover well-formed
 * answers as well as missing fields, wrong types and out-of-range numbers, for which the line
 * renderers fall back to defaults instead of failing. The tests need no server or terminal and
 * share no state, so they can run in any order.
 */
#include "cli/text_output.h"

#include <gtest/gtest.h>

namespace qm::cli {
namespace {

using nlohmann::json;

TEST(CliTextOutput, TaskLines) {
  const json tasks = json::parse(R"([
    {"status":"pending","priority":"P1","title":"Write report","scheduledDate":"2025-03-01","id":"3f2a","estimatedMin":30},
    {"status":"completed","priority":"P0","title":"Done","scheduledDate":"2025-03-02","id":"b","estimatedMin":null},
    {"status":"abandoned","priority":3,"title":"Old","scheduledDate":"2025-03-03","id":"c","estimatedMin":-5},
    {"priority":"P2","title":"Big","scheduledDate":"d","id":"e","estimatedMin":18446744073709551615},
    "not an object"
  ])");
  // Priority 3 is not a string, so the third line falls back to P2. The estimate
  // 18446744073709551615 exceeds the signed 64-bit range and is left out just like null, while -5
  // is printed. An element that is no object still takes a line with its fields at their defaults,
  // so lines and elements stay equal in number.
  EXPECT_EQ(render_text(TextOutput::TaskLines, tasks),
            "[ ] [P1] Write report \xE2\x80\x94 2025-03-01 [3f2a] (30m)\n"
            "[x] [P0] Done \xE2\x80\x94 2025-03-02 [b]\n"
            "[-] [P2] Old \xE2\x80\x94 2025-03-03 [c] (-5m)\n"
            "[ ] [P2] Big \xE2\x80\x94 d [e]\n"
            "[ ] [P2]  \xE2\x80\x94  []");
  EXPECT_EQ(render_text(TextOutput::TaskLines, json::array()), "No tasks found.");
  // A value that is not an array has no tasks to list, so it prints as indented JSON with sorted
  // keys.
  EXPECT_EQ(render_text(TextOutput::TaskLines, json{{"b", 1}, {"a", json::object()}}),
            "{\n  \"a\": {},\n  \"b\": 1\n}");
}

// Titles come from agents and imports: what would retitle, clear or move the terminal shows as
// text, one task per line; JSON mode keeps the exact text.
TEST(CliTextOutput, ControlCharactersInTextsShowInsteadOfActing) {
  struct Case {
    std::string title, shown;
  };
  // The literals are split before 31m because a hex escape takes in every hex digit that follows
  // it. Encoded as a two-byte character, 9b is valid UTF-8 and shows as its code point; as a lone
  // byte it is invalid and becomes the replacement character.
  const Case cases[] = {
      {"\x1b]0;owned\x07Report", "\\x1b]0;owned\\x07Report"},
      {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
      {"one\r\n[x] [P0] fake", "one\\x0d\\x0a[x] [P0] fake"},
      {"tab\there\x7f", "tab\\x09here\\x7f"},
      {"\xc2\x9b"
       "31m C1 CSI",
       "\\u009b31m C1 CSI"},
      {"\x9b"
       "31m raw byte",
       "\xEF\xBF\xBD"
       "31m raw byte"},
      {"週報 \xE2\x80\x94 ok", "週報 \xE2\x80\x94 ok"},
  };
  for (const Case& c : cases) {
    const json task = {{"status", "pending"},
                       {"priority", "P1"},
                       {"title", c.title},
                       {"scheduledDate", "2025-03-01"},
                       {"id", "a\x1b"}};
    EXPECT_EQ(render_text(TextOutput::TaskLines, json::array({task})),
              "[ ] [P1] " + c.shown + " \xE2\x80\x94 2025-03-01 [a\\x1b]")
        << c.shown;
  }
  // JSON's own escapes keep the envelope harmless to print, and parsing it gives back the original
  // title.
  const json exact = {{"title", "\x1b]0;owned\x07"}};
  EXPECT_EQ(success_envelope(json::array({exact})),
            R"({"data":[{"title":"\u001b]0;owned\u0007"}],"ok":true})");
}

TEST(CliTextOutput, SummaryAndStatusLines) {
  const json summary = json::parse(R"({"logicalToday":"2025-03-01","totalTasks":3,"pendingTasks":2,
    "completedTasks":1,"rolloverTasks":4,"estimatedTotalMin":90,"dailyCapacityMin":480,
    "remainingCapacityMin":-10,"overdueCount":1,"capacityRatio":0.19})");
  EXPECT_EQ(
      render_text(TextOutput::SummaryLine, summary),
      "Date: 2025-03-01 | Total: 3 (Pending: 2, Completed: 1) | Rollover: 4 | Est: 90m / 480m (Rem: -10m) | "
      "Overdue: 1");
  EXPECT_EQ(
      render_text(TextOutput::SummaryLine, json::object()),
      "Date: - | Total: 0 (Pending: 0, Completed: 0) | Rollover: 0 | Est: 0m / 0m (Rem: 0m) | Overdue: 0");
  // A negative total and a count given as a string both print as 0, whereas the remaining minutes
  // may be negative, as in the -10m above.
  EXPECT_EQ(
      render_text(TextOutput::SummaryLine, json{{"totalTasks", -1}, {"pendingTasks", "2"}}),
      "Date: - | Total: 0 (Pending: 0, Completed: 0) | Rollover: 0 | Est: 0m / 0m (Rem: 0m) | Overdue: 0");
  EXPECT_EQ(render_text(TextOutput::StatusLine, json{{"port", 21740}, {"version", "0.1.7"}, {"ok", true}}),
            "Quillmere API running (port: 21740, version: 0.1.7)");
  EXPECT_EQ(render_text(TextOutput::StatusLine, json::object()),
            "Quillmere API running (port: 0, version: -)");
}

TEST(CliTextOutput, PrettyAndEnvelopeSortKeys) {
  const json data = json::parse(R"({"z":[1,{"b":2,"a":"完"}],"a":[],"m":null})");
  EXPECT_EQ(render_text(TextOutput::Pretty, data),
            "{\n  \"a\": [],\n  \"m\": null,\n  \"z\": [\n    1,\n    {\n      \"a\": \"完\",\n      \"b\": "
            "2\n    }\n  ]\n}");
  EXPECT_EQ(success_envelope(data), R"({"data":{"a":[],"m":null,"z":[1,{"a":"完","b":2}]},"ok":true})");
}

// The answer as the server wrote it prints the same as its value, whatever order or spacing the
// server used: passed on when it already is the sorted compact form.
TEST(CliTextOutput, AnAnswersTextPrintsAsItsValue) {
  // The texts mix unsorted keys, an already sorted form, a stray space beside 2.50 and an escaped
  // letter, so passing a text on and rewriting it must both match the parsed value.
  for (const std::string text :
       {R"({"z":[1,{"b":2,"a":"完"}],"a":[],"m":null})", R"({"a":[],"m":null,"z":[1,{"a":"完","b":2}]})",
        R"([{"id":"x","n":-3}, 2.50])", R"("\u00e9\n")", "[]"}) {
    const json data = json::parse(text);
    EXPECT_EQ(success_envelope(qm::json::Text{text}), success_envelope(data)) << text;
    EXPECT_EQ(pretty_json(qm::json::Text{text}), pretty_json(data)) << text;
  }
}

}  // namespace
}  // namespace qm::cli
